/*
 * Keeps uploaded files as rows of the objects table and serves them in the style of Supabase
 * Storage. Upload and download pass the same gates in order: the token, the shape of the path, the
 * bucket, then the caller's rights; the first failure writes the answer and ends the request.
 * Signed-in users may add files to their own folder in app_data and read those in videoteca, but
 * do neither the other way round. putObject skips the caller checks and writes to either bucket
 * directly.
 */
#include "StorageService.h"

#include "Caller.h"
#include "Crypto.h"
#include "Database.h"
#include "HttpErrors.h"

#include <httplib.h>

namespace {

const char* const kAppData = "app_data";
const char* const kVideoteca = "videoteca";

bool knownBucket(const std::string& bucket) {
    return bucket == kAppData || bucket == kVideoteca;
}

// Splits "<bucket>/<name>"; false when either part is empty.
bool splitPath(const std::string& path, std::string& bucket, std::string& name) {
    // Only the first slash divides the path, so the name may contain folders:
    // "app_data/error_reports/u1/a.txt" gives the bucket "app_data" and the name
    // "error_reports/u1/a.txt".
    const auto slash = path.find('/');
    if (slash == std::string::npos)
        return false;
    bucket = path.substr(0, slash);
    name = path.substr(slash + 1);
    return !bucket.empty() && !name.empty();
}

// The first folder of app_data objects is error_reports, the second the owner's id.
bool ownFolder(const std::string& name, const std::string& userId) {
    // The closing slash keeps user "u1" out of the folder of "u12". The name must also be longer
    // than the prefix: for "u1" the prefix has 17 characters, so the folder path alone is refused.
    const std::string prefix = "error_reports/" + userId + "/";
    return !userId.empty() && name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Error reports are write-only for users (administrators read them); the catalogue is readable.
bool mayRead(const Caller& caller, const std::string& bucket) {
    return caller.isUser() && bucket == kVideoteca;
}

bool mayWrite(const Caller& caller, const std::string& bucket, const std::string& name) {
    return caller.isUser() && bucket == kAppData && ownFolder(name, caller.userId);
}

// Returns true once the error has been answered, and the caller must then return at once. A valid
// token does not yet mean a signed-in user; mayRead and mayWrite test that themselves.
bool badToken(httplib::Response& response, const Caller& caller) {
    if (caller.token == Caller::Token::Valid)
        return false;
    http::storageError(response, "403", "InvalidJWT", "Unauthorized",
                       caller.token == Caller::Token::Expired ? "jwt expired" : "invalid signature");
    return true;
}

void noSuchKey(httplib::Response& response) {
    http::storageError(response, "404", "NoSuchKey", "not_found", "Object not found");
}

} // namespace

StorageService::StorageService(Database& db, const ServerKeys& keys)
    : _db(db)
    , _keys(keys) {}

void StorageService::upload(const httplib::Request& request, httplib::Response& response,
                            const std::string& objectPath, bool replace) {
    const Caller caller = Caller::identify(request, _keys);
    if (badToken(response, caller))
        return;
    std::string bucket, name;
    if (!splitPath(objectPath, bucket, name)) {
        http::storageError(response, "400", "InvalidKey", "Invalid Input", "Invalid key: " + objectPath);
        return;
    }
    if (!knownBucket(bucket)) {
        http::storageError(response, "404", "NoSuchBucket", "Bucket not found", "Bucket not found");
        return;
    }
    if (!mayWrite(caller, bucket, name)) {
        http::storageError(response, "403", "AccessDenied", "Unauthorized",
                           "new row violates row-level security policy");
        return;
    }
    // These values serve an upload whose body is the file itself; a multipart request replaces
    // them below with those of its parts.
    std::string bytes = request.body;
    std::string contentType = request.get_header_value("Content-Type");
    std::string cacheControl = request.get_header_value("Cache-Control");
    // supabase-js sends Blobs as multipart form data: the file part has an empty field name.
    if (request.is_multipart_form_data()) {
        for (const auto& [field, part] : request.files) {
            // The form field holds a bare number of seconds, so "3600" becomes the header value
            // "max-age=3600".
            if (field == "cacheControl") {
                cacheControl = "max-age=" + part.content;
            } else if (field.empty() || !part.filename.empty()) {
                bytes = part.content;
                contentType = part.content_type;
            }
        }
    }
    if (contentType.empty())
        contentType = "application/octet-stream";
    if (cacheControl.empty())
        cacheControl = "no-cache";
    // For a name that is already taken, this only selects the error: 409 without upsert, 403 with
    // it. For a free name it makes no difference, and the object is inserted.
    const bool upsert = replace || request.get_header_value("x-upsert") == "true";

    // The lookup and the insert share one transaction, so the answer about an existing object
    // still holds when the row is written. The early returns below leave before anything has been
    // changed.
    Database::Transaction transaction(_db);
    const auto existing = _db.query("SELECT id FROM objects WHERE bucket = ? AND name = ?", {bucket, name});
    if (!existing.empty() && !upsert) {
        http::storageError(response, "409", "KeyAlreadyExists", "Duplicate", "The resource already exists");
        return;
    }
    // Replacing needs select and update rights on the object, which no user has on these buckets.
    if (!existing.empty()) {
        http::storageError(response, "403", "AccessDenied", "Unauthorized",
                           "new row violates row-level security policy");
        return;
    }
    const std::string id = crypto::newUuid();
    _db.exec("INSERT INTO objects (bucket, name, id, owner, content_type, cache_control, data, created_at) "
             "VALUES (?,?,?,?,?,?,?,?)",
             {bucket, name, id, caller.userId, contentType, cacheControl, Blob{bytes}, clock_now::iso()});
    transaction.commit();
    http::sendJson(response, 200, Json{{"Id", id}, {"Key", bucket + "/" + name}});
}

void StorageService::download(const httplib::Request& request, httplib::Response& response,
                              const std::string& objectPath) {
    const Caller caller = Caller::identify(request, _keys);
    if (badToken(response, caller))
        return;
    std::string bucket, name;
    if (!splitPath(objectPath, bucket, name)) {
        noSuchKey(response);
        return;
    }
    if (!knownBucket(bucket)) {
        http::storageError(response, "404", "NoSuchBucket", "Bucket not found", "Bucket not found");
        return;
    }
    // Objects the caller may not read look missing, as with row-level security.
    const auto rows =
        mayRead(caller, bucket)
            ? _db.query("SELECT data, content_type, cache_control FROM objects WHERE bucket = ? AND name = ?",
                        {bucket, name})
            : std::vector<SqlRow>{};
    // Covers both a missing object and one the caller may not read; in the second case no query
    // was run, and the two answers are identical.
    if (rows.empty()) {
        noSuchKey(response);
        return;
    }
    // cpp-httplib cuts the body to a "bytes=" range when it writes the answer; the status has to say so.
    response.status = request.ranges.empty() ? 200 : 206;
    // Both ways of storing an object fill in the cache control and the content type, which is why
    // these are dereferenced without a check.
    response.set_header("Cache-Control", *rows.front()[2]);
    response.set_content(rows.front()[0].value_or(""), rows.front()[1]->c_str());
}

void StorageService::putObject(Database& db, const std::string& bucket, const std::string& name,
                               const std::string& bytes, const std::string& contentType) {
    if (!knownBucket(bucket))
        throw std::runtime_error("unknown bucket " + bucket + " (known: app_data, videoteca)");
    // On a name already in use, only the content type and the bytes change; the row keeps its id,
    // owner, cache control and creation time, and the new UUID is dropped. Repeating the call with
    // the same file is therefore harmless. A new row has no owner.
    db.exec("INSERT INTO objects (bucket, name, id, owner, content_type, cache_control, data, created_at) "
            "VALUES (?,?,?,NULL,?,'no-cache',?,?) ON CONFLICT (bucket, name) DO UPDATE SET "
            "content_type = excluded.content_type, data = excluded.data",
            {bucket, name, crypto::newUuid(), contentType, Blob{bytes}, clock_now::iso()});
}
