#include "Gzip.h"

#include <httplib.h>
#include <zlib.h>

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace gzip {

namespace {

// Below this a gzip header and trailer cost about as much as they save.
constexpr std::size_t kMinimumBytes = 256;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

bool accepted(const std::string& acceptEncoding) {
    std::stringstream stream(acceptEncoding);
    std::string item;
    while (std::getline(stream, item, ',')) {
        const auto semicolon = item.find(';');
        const std::string coding = lower(trimmed(item.substr(0, semicolon)));
        if (coding != "gzip" && coding != "*")
            continue;
        double quality = 1.0;
        if (semicolon != std::string::npos) {
            const std::string parameter = lower(trimmed(item.substr(semicolon + 1)));
            if (parameter.rfind("q=", 0) == 0) {
                try {
                    quality = std::stod(parameter.substr(2));
                } catch (const std::exception&) {
                    quality = 0;
                }
            }
        }
        if (quality > 0)
            return true;
    }
    return false;
}

std::string compress(const std::string& bytes) {
    z_stream stream{};
    // 15 + 16: the largest window, with a gzip header instead of a zlib one.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return out;
}

void compressAnswer(const httplib::Request& request, httplib::Response& response) {
    // Clients may ask a cache to keep both forms apart.
    response.set_header("Vary", "Accept-Encoding");
    const std::string type = response.get_header_value("Content-Type");
    const bool ownJson =
        type.rfind("application/json;", 0) == 0 || type.rfind("application/vnd.pgrst.object+json;", 0) == 0;
    // cpp-httplib cuts a byte range (of a stored object) from the body after this: it must stay as stored.
    if (!ownJson || response.body.size() < kMinimumBytes || response.has_header("Content-Encoding") ||
        request.has_header("Range") || !accepted(request.get_header_value("Accept-Encoding")))
        return;
    response.body = compress(response.body);
    response.set_header("Content-Encoding", "gzip");
}

} // namespace gzip
