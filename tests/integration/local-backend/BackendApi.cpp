/*
 * Turns HTTP exchanges with the local server into plain Reply values for the tests. A request
 * passes through withAuth, which adds the credentials, then through the one httplib client, and
 * toReply copies the outcome. A request that gets no response throws, while an HTTP error status
 * comes back as an ordinary Reply for the test to check. Only signUp turns a status into an
 * exception, as the account it makes is a precondition for what follows.
 */
#include "BackendApi.h"

#include <cstdio>

#include <stdexcept>

namespace tavoru::test {

namespace {

Reply toReply(const httplib::Result& result) {
    if (!result)
        throw std::runtime_error("request failed: " + httplib::to_string(result.error()));
    return Reply{result->status, result->body, result->headers};
}

} // namespace

std::string Reply::header(const std::string& name) const {
    // httplib compares header names without regard to case; an absent header and an empty one both
    // give "".
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

BackendApi::BackendApi(const LocalBackendProcess& server)
    : _client("127.0.0.1", server.port())
    , _anonKey(server.anonKey().toStdString()) {}

httplib::Headers BackendApi::withAuth(httplib::Headers headers, const std::string& token) const {
    headers.emplace("apikey", _anonKey);
    // Without a user token the anon key serves as the Bearer token too. emplace adds to a
    // multimap, so a header of the same name from the caller would be sent as well.
    headers.emplace("Authorization", "Bearer " + (token.empty() ? _anonKey : token));
    return headers;
}

Reply BackendApi::get(const std::string& path, const std::string& token, httplib::Headers headers) {
    return toReply(_client.Get(path, withAuth(std::move(headers), token)));
}

Reply BackendApi::send(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& token, httplib::Headers headers, const std::string& contentType) {
    const httplib::Headers all = withAuth(std::move(headers), token);
    // Method names match exactly, in capitals; "patch" would reach the throw below.
    if (method == "POST")
        return toReply(_client.Post(path, all, body, contentType));
    if (method == "PUT")
        return toReply(_client.Put(path, all, body, contentType));
    if (method == "PATCH")
        return toReply(_client.Patch(path, all, body, contentType));
    if (method == "DELETE")
        return toReply(_client.Delete(path, all, body, contentType));
    throw std::invalid_argument("unsupported method " + method);
}

Json BackendApi::signUp(const std::string& email, const std::string& password) {
    const Reply reply = post("/auth/v1/signup", Json{{"email", email}, {"password", password}});
    if (reply.status != 200)
        throw std::runtime_error("sign-up failed: " + reply.body);
    return reply.json();
}

Json attendanceRows(int first, int count, const std::string& prefix) {
    Json rows = Json::array();
    for (int i = first; i < first + count; ++i) {
        char id[16];
        // The 16 bytes hold a prefix of up to 10 characters, five digits and the terminator: "m"
        // and 7 give "m00007".
        std::snprintf(id, sizeof(id), "%s%05d", prefix.c_str(), i);
        rows.push_back(Json{{"id", id},
                            {"grupo_id", "g"},
                            {"alumno_id", "x"},
                            {"fecha", "2025-09-01"},
                            {"estado", i % 7 == 0 ? "falta" : "presente"}});
    }
    return rows;
}

} // namespace tavoru::test
