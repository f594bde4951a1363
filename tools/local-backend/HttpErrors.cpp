/*
 * Writes JSON bodies in the shapes of the auth, REST and storage services; each error writer
 * builds its body and passes it to sendJson, which sets status and content.
 */
#include "HttpErrors.h"

#include <httplib.h>

namespace http {

void sendJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

void authError(const httplib::Request& request, httplib::Response& response, int status,
               const std::string& errorCode, const std::string& message, const Json& extra) {
    Json body;
    if (request.has_header("X-Supabase-Api-Version"))
        body = Json{{"code", errorCode}, {"message", message}};
    else
        body = Json{{"code", status}, {"error_code", errorCode}, {"msg", message}};
    // Extra fields are merged last, so one with the same name as a standard field replaces it.
    for (const auto& [key, value] : extra.items())
        body[key] = value;
    // The header carries the code in either body shape, so a client can read it without knowing
    // which it got.
    response.set_header("x-sb-error-code", errorCode);
    sendJson(response, status, body);
}

void restError(httplib::Response& response, int status, const std::string& code, const std::string& message,
               const Json& details, const Json& hint) {
    sendJson(response, status,
             Json{{"code", code}, {"details", details}, {"hint", hint}, {"message", message}});
}

void storageError(httplib::Response& response, const std::string& statusCode, const std::string& code,
                  const std::string& error, const std::string& message) {
    sendJson(response, 400,
             Json{{"statusCode", statusCode}, {"code", code}, {"error", error}, {"message", message}});
}

} // namespace http
