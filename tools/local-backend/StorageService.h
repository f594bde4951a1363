#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib
class Database;
class ServerKeys;

// Storage under /storage/v1/object: buckets "app_data" (users write their own error_reports/<uid>/ folder)
// and "videoteca" (read by signed-in users, written by the operator only).
class StorageService {
public:
    StorageService(Database& db, const ServerKeys& keys);

    // POST of /object/<bucket>/<path>; PUT or x-upsert: true ask to replace, which users may not do here.
    void upload(const httplib::Request& request, httplib::Response& response, const std::string& objectPath,
                bool replace);
    // GET /object/<bucket>/<path> and /object/authenticated/<bucket>/<path>.
    void download(const httplib::Request& request, httplib::Response& response,
                  const std::string& objectPath);

    // Operator access (--put-object): stores or replaces an object outside the access rules.
    static void putObject(Database& db, const std::string& bucket, const std::string& name,
                          const std::string& bytes, const std::string& contentType);

private:
    Database& _db;
    const ServerKeys& _keys;
};
