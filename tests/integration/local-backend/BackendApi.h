#pragma once

#include "LocalBackendProcess.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <string>

namespace tavoru::test {

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    std::string body;
    httplib::Headers headers;

    Json json() const { return Json::parse(body); }
    std::string header(const std::string& name) const;
};

// Attendance rows <prefix>00000… of one teacher, for one request; every seventh is an absence.
Json attendanceRows(int first, int count, const std::string& prefix);

// A plain HTTP client for a LocalBackendProcess: sends the apikey and, when given, a user's Bearer token.
class BackendApi {
public:
    explicit BackendApi(const LocalBackendProcess& server);

    Reply get(const std::string& path, const std::string& token = {}, httplib::Headers headers = {});
    Reply send(const std::string& method, const std::string& path, const std::string& body,
               const std::string& token = {}, httplib::Headers headers = {},
               const std::string& contentType = "application/json");
    Reply post(const std::string& path, const Json& body, const std::string& token = {},
               httplib::Headers headers = {}) {
        return send("POST", path, body.dump(), token, std::move(headers));
    }

    // Signs up a new account and returns its session JSON.
    Json signUp(const std::string& email, const std::string& password = "secret-1");
    std::string anonKey() const { return _anonKey; }

private:
    httplib::Headers withAuth(httplib::Headers headers, const std::string& token) const;

    httplib::Client _client;
    std::string _anonKey;
};

} // namespace tavoru::test
