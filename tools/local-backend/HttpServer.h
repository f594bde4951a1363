#pragma once

#include <httplib.h>

// The header a REST request's "Range" arrives under in the handlers.
inline constexpr const char* kItemRangeHeader = "X-Item-Range";

// cpp-httplib's server, reading each connection itself for one reason: PostgREST takes "Range: 0-9" (rows,
// without a unit) on /rest/v1, which cpp-httplib answers 416 before any handler runs, since it only knows
// "bytes=" ranges (and it would slice a JSON answer by bytes for those). On /rest/ requests the header is
// handed to the handlers as kItemRangeHeader instead; everything else reaches cpp-httplib unchanged.
class HttpServer : public httplib::Server {
private:
    // Replaces cpp-httplib's keep-alive loop over one accepted connection.
    bool process_and_close_socket(socket_t sock) override;
};
