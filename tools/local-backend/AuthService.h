#pragma once

#include <functional>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib
class AuthStore;
class ServerKeys;
struct UserRecord;

// The GoTrue endpoints under /auth/v1 that the clients use.
class AuthService {
public:
    using Print = std::function<void(const std::string& line)>;

    // siteUrl: where return links may lead besides tavoruapp://. googleStandIn: whether the Google provider
    // is enabled, played by a local page.
    AuthService(AuthStore& store, const ServerKeys& keys, std::string baseUrl, std::string siteUrl,
                bool googleStandIn, Print print);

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
    // requested when it leads to the site URL or into the app, else the site URL, as the allow-list of a
    // hosted project does: links carrying codes or tokens never go to a foreign site.
    std::string allowedRedirect(const std::string& requested) const;

    AuthStore& _store;
    const ServerKeys& _keys;
    std::string _baseUrl;
    std::string _siteUrl;
    bool _googleStandIn;
    Print _print;
};
