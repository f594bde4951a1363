#pragma once

#include <functional>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class AuthStore;
class ServerKeys;
struct UserRecord;

// The GoTrue endpoints under /auth/v1 that the clients use.
class AuthService {
public:
    using Print = std::function<void(const std::string& line)>;

    AuthService(AuthStore& store, const ServerKeys& keys, std::string baseUrl, Print print);

    void signup(const httplib::Request& request, httplib::Response& response);
    void token(const httplib::Request& request, httplib::Response& response);
    void recover(const httplib::Request& request, httplib::Response& response);
    void verify(const httplib::Request& request, httplib::Response& response);
    void getUser(const httplib::Request& request, httplib::Response& response);
    void updateUser(const httplib::Request& request, httplib::Response& response);
    void logout(const httplib::Request& request, httplib::Response& response);
    void authorize(const httplib::Request& request, httplib::Response& response);
    void providerPage(const httplib::Request& request, httplib::Response& response);
    void callback(const httplib::Request& request, httplib::Response& response);
    void settings(const httplib::Request& request, httplib::Response& response);
    void linkIdentity(const httplib::Request& request, httplib::Response& response);

private:
    void passwordGrant(const httplib::Request& request, httplib::Response& response);
    void refreshGrant(const httplib::Request& request, httplib::Response& response);
    void pkceGrant(const httplib::Request& request, httplib::Response& response);
    std::optional<UserRecord> requireUser(const httplib::Request& request, httplib::Response& response);

    AuthStore& _store;
    const ServerKeys& _keys;
    std::string _baseUrl;
    Print _print;
};
