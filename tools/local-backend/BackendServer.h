#pragma once

#include "AuthService.h"
#include "AuthStore.h"
#include "HttpServer.h"
#include "RestService.h"
#include "StorageService.h"

#include <httplib.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>

class Database;
class ServerKeys;
struct Options;

// The HTTP front: the gateway's apikey check, routing, and one request at a time against the data file.
class BackendServer {
public:
    BackendServer(Database& db, const ServerKeys& keys, const Options& options);

    // Binds 127.0.0.1:<port> (0 picks a free port); returns the bound port, or -1.
    int bind(int port);
    // Serves until the process ends; baseUrl is the address clients reach it at (for issued links).
    void run(const std::string& baseUrl);

private:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    Handler serialised(Handler handler);
    void addRoutes();

    Database& _db;
    const ServerKeys& _keys;
    const Options& _options;
    std::optional<AuthStore> _authStore;
    std::optional<AuthService> _auth;
    RestService _rest;
    StorageService _storage;
    HttpServer _server;
    std::mutex _mutex;
};
