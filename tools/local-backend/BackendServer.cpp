/*
 * Puts the auth, table and storage services behind one cpp-httplib server. A request first meets
 * the pre-routing key check, then the handler its path and method select; that handler runs under
 * a shared mutex, and its answer may be compressed after the lock is released. Exceptions and
 * oversized bodies end in their own handlers, which write JSON. bind must come before run, because
 * run serves the socket that bind took; run also builds the auth objects, which need the public
 * address, before it registers the routes that use them.
 */
#include "BackendServer.h"

#include "Crypto.h"
#include "Database.h"
#include "Gzip.h"
#include "HttpErrors.h"
#include "Options.h"
#include "ServerKeys.h"

#include <iostream>

namespace {

void printLine(const std::string& line) {
    std::cout << line << std::endl;
}

// The largest request body. The biggest the app sends is one table's upsert: a year of attendance is about
// 45 students x 200 days x ~280 bytes = 2.5 MB per group, so this leaves room for some 25 groups.
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

bool startsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// cpp-httplib refuses an oversized body with an empty 413 before any handler runs; give it the body the
// service under that path would send.
void describeTooLarge(const httplib::Request& request, httplib::Response& response) {
    const std::string limit = "The request body exceeds " + std::to_string(kMaxBodyBytes) + " bytes.";
    if (startsWith(request.path, "/rest/"))
        http::restError(response, 413, "PGRST102", "Request body too large", limit);
    else if (startsWith(request.path, "/storage/"))
        http::sendJson(response, 413,
                       Json{{"statusCode", "413"},
                            {"code", "EntityTooLarge"},
                            {"error", "Payload too large"},
                            {"message", limit}});
    else
        http::authError(request, response, 413, "validation_failed", limit);
}

// Routes the hosted gateway leaves open: they are opened in a browser, which sends no apikey.
bool openRoute(const httplib::Request& request) {
    // Paths are compared whole, and the method counts too: a POST to /auth/v1/verify still needs a
    // key.
    return request.method == "GET" &&
           (request.path == "/auth/v1/verify" || request.path == "/auth/v1/authorize" ||
            request.path == "/auth/v1/callback" || request.path == "/auth/v1/local-google");
}

} // namespace

// db, keys and options are kept as references and must outlive the server. _authStore and _auth
// stay empty until run.
BackendServer::BackendServer(Database& db, const ServerKeys& keys, const Options& options)
    : _db(db)
    , _keys(keys)
    , _options(options)
    , _rest(db, keys, options.maxRows, options.failTables)
    , _storage(db, keys)
    , _server(HttpServer::Limits{std::chrono::seconds(options.requestTimeout),
                                 std::chrono::seconds(options.keepAliveTimeout),
                                 static_cast<std::size_t>(options.maxConnections)}) {}

int BackendServer::bind(int port) {
    return _server.bindTo("127.0.0.1", port);
}

void BackendServer::run(const std::string& baseUrl) {
    // _auth is built from the store, so the store comes first. Both must exist before the server
    // listens, since the auth handlers dereference _auth on each request.
    _authStore.emplace(_db, _keys, baseUrl + "/auth/v1", _options.jwtExpiry);
    _auth.emplace(*_authStore, _keys, baseUrl, _options.siteUrl, _options.googleStandIn, printLine);
    addRoutes();
    _server.listen_after_bind();
}

BackendServer::Handler BackendServer::serialised(Handler handler) {
    return
        [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            {
                // The lock covers the whole handler, so its database statements and later calls
                // such as changes() can't mix with those of another request. It is not recursive:
                // a handler must not call another serialised one.
                const std::lock_guard lock(_mutex);
                handler(request, response);
            }
            // Compression needs just this answer, so it runs after the inner block has released
            // the lock and doesn't hold up other requests. A handler that throws skips it.
            gzip::compressAnswer(request, response);
        };
}

void BackendServer::addRoutes() {
    _server.set_payload_max_length(kMaxBodyBytes);
    _server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& request, httplib::Response& response) {
            // Only a 413 with no body is filled in; an answer that a handler wrote itself passes
            // through unchanged.
            if (response.status != 413 || !response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            describeTooLarge(request, response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // This runs before route matching, so an unknown path without a key gets 401 rather than 404.
    // Unhandled lets routing go on; Handled sends the response as it stands.
    _server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (openRoute(request))
            return httplib::Server::HandlerResponse::Unhandled;
        // The header wins over the query parameter whenever it is present, so an empty apikey
        // header gives 401 even if the URL holds a key.
        const std::string key = request.has_header("apikey") ? request.get_header_value("apikey")
                                                             : request.get_param_value("apikey");
        if (key.empty()) {
            http::sendJson(response, 401,
                           Json{{"message", "No API key found in request"},
                                {"hint", "No `apikey` request header or url param was found."}});
            return httplib::Server::HandlerResponse::Handled;
        }
        // Any key signed with this data file's secret is a project key (the anon key, or a user token).
        if (!_keys.isProjectKey(key)) {
            http::sendJson(response, 401,
                           Json{{"message", "Invalid API key"},
                                {"hint", "Double check your Supabase `anon` or `service_role` API key."}});
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            std::string message = "internal error";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                message = e.what();
            } catch (...) {
            }
            std::cerr << "error: " << message << std::endl;
            http::sendJson(response, 500, Json{{"code", 500}, {"message", message}});
        });

    using Req = const httplib::Request&;
    using Res = httplib::Response&;
    // Turns an AuthService method into a route handler. The inner lambda copies the method
    // pointer, because the route outlives this local helper.
    const auto auth = [this](void (AuthService::*method)(Req, Res)) {
        return serialised([this, method](Req request, Res response) {
            ((*_auth).*method)(request, response);
            // auth-js reads error codes from the versioned shape only when the answer names its API version.
            if (request.has_header("X-Supabase-Api-Version"))
                response.set_header("X-Supabase-Api-Version", "2024-01-01");
        });
    };
    _server.Post("/auth/v1/signup", auth(&AuthService::signup));
    _server.Post("/auth/v1/token", auth(&AuthService::token));
    _server.Post("/auth/v1/recover", auth(&AuthService::recover));
    _server.Get("/auth/v1/verify", auth(&AuthService::verify));
    _server.Get("/auth/v1/user", auth(&AuthService::getUser));
    _server.Put("/auth/v1/user", auth(&AuthService::updateUser));
    _server.Post("/auth/v1/logout", auth(&AuthService::logout));
    _server.Get("/auth/v1/authorize", auth(&AuthService::authorize));
    if (_options.googleStandIn) {
        _server.Get("/auth/v1/local-google", auth(&AuthService::providerPage));
        _server.Get("/auth/v1/callback", auth(&AuthService::callback));
    }
    _server.Get("/auth/v1/settings", auth(&AuthService::settings));
    _server.Get("/auth/v1/user/identities/authorize", auth(&AuthService::linkIdentity));

    // matches[1] is the first capture group of the route pattern, the table or function name:
    // /rest/v1/students passes "students".
    const auto rest = [this](void (RestService::*method)(Req, Res, const std::string&)) {
        return serialised([this, method](Req request, Res response) {
            (_rest.*method)(request, response, request.matches[1]);
        });
    };
    // The character class has no slash and the pattern must match the whole path, so
    // /rest/v1/rpc/name can't be taken for a table.
    const char* const table = R"(/rest/v1/([A-Za-z0-9_]+))";
    _server.Get(table, rest(&RestService::select));
    _server.Post(table, rest(&RestService::insert));
    _server.Patch(table, rest(&RestService::update));
    _server.Delete(table, rest(&RestService::remove));
    _server.Post(R"(/rest/v1/rpc/([A-Za-z0-9_]+))", rest(&RestService::call));

    if (_options.testClock) {
        _server.Post("/test/v1/clock", serialised([](Req request, Res response) {
                         const Json body = json::parseRequest(request.body);
                         // The tests run left to right, so the key is read only from an object
                         // that has it. 90 passes; 90.5 and "90" get 400.
                         if (!body.is_object() || !body.contains("advance_seconds") ||
                             !body["advance_seconds"].is_number_integer()) {
                             http::sendJson(response, 400,
                                            Json{{"message", "expected {\"advance_seconds\": <integer>}"}});
                             return;
                         }
                         clock_now::advance(body["advance_seconds"].get<long long>());
                         http::sendJson(response, 200, Json{{"now", clock_now::seconds()}});
                     }));
    }

    const char* const authenticatedObject = R"(/storage/v1/object/authenticated/(.+))";
    const char* const object = R"(/storage/v1/object/(.+))";
    const auto download = serialised(
        [this](Req request, Res response) { _storage.download(request, response, request.matches[1]); });
    // httplib tries GET routes in the order they were added, and the general pattern also matches
    // authenticated paths. Registered first, it would hand download "authenticated/photos/a.png"
    // instead of "photos/a.png".
    _server.Get(authenticatedObject, download);
    _server.Get(object, download);
    // POST and PUT share upload and differ in the last argument, false here and true for PUT.
    _server.Post(object, serialised([this](Req request, Res response) {
                     _storage.upload(request, response, request.matches[1], false);
                 }));
    _server.Put(object, serialised([this](Req request, Res response) {
                    _storage.upload(request, response, request.matches[1], true);
                }));
}
