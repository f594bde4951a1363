#pragma once

#include "Json.h"

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// Response writers in the shapes each Supabase service uses.
namespace http {

void sendJson(httplib::Response& response, int status, const Json& body);

// Auth: {"code","message"} when the client sends X-Supabase-Api-Version, else
// {"code":<int>,"error_code","msg"}.
void authError(const httplib::Request& request, httplib::Response& response, int status,
               const std::string& errorCode, const std::string& message, const Json& extra = Json::object());

// PostgREST: {"code","details","hint","message"}.
void restError(httplib::Response& response, int status, const std::string& code, const std::string& message,
               const Json& details = nullptr, const Json& hint = nullptr);

// Storage answers HTTP 400 and carries the real status as a string.
void storageError(httplib::Response& response, const std::string& statusCode, const std::string& code,
                  const std::string& error, const std::string& message);

} // namespace http
