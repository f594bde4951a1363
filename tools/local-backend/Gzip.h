#pragma once

#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace gzip {

// Whether an Accept-Encoding value lets an answer be sent gzip-compressed: it names "gzip" (or "*") with a
// quality above zero.
bool accepted(const std::string& acceptEncoding);

// The bytes as one gzip member (RFC 1952).
std::string compress(const std::string& bytes);

// Compresses a JSON answer (as the server writes them, with a charset) when the request allows it, as the
// hosted gateway does. Answers to a byte range request are left as they are; cpp-httplib compresses stored
// objects of the types it knows (application/json without a charset, text/…) itself.
void compressAnswer(const httplib::Request& request, httplib::Response& response);

} // namespace gzip
