#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

namespace {

constexpr std::size_t kChunk = 4096;
// A header line longer than this is passed on undecided (cpp-httplib refuses it anyway).
constexpr std::size_t kMaxHeaderLine = CPPHTTPLIB_HEADER_MAX_LENGTH;

int milliseconds(time_t seconds, time_t microseconds) {
    return static_cast<int>(seconds * 1000 + microseconds / 1000);
}

bool waitFor(int sock, short events, int timeoutMs) {
    pollfd descriptor{sock, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&descriptor, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

bool startsWithNoCase(const std::string& text, std::size_t at, const std::string& prefix) {
    if (text.size() - at < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin() + static_cast<long>(at), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

void peerAddress(int sock, bool local, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    const int result = local ? ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length)
                             : ::getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length);
    if (result != 0)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// One connection's bytes as cpp-httplib reads them. It reads the request line and headers one byte at a
// time, so each header line can be looked at whole before the first of its bytes is handed over.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs)
        : m_sock(sock)
        , m_readTimeoutMs(readTimeoutMs)
        , m_writeTimeoutMs(writeTimeoutMs) {}

    // Called before each request on the connection: what follows is a request line and headers.
    void startRequest() {
        m_inHeaders = true;
        m_atLineStart = true;
        m_requestLine = true;
        m_restRequest = false;
    }
    bool hasBuffered() const { return m_pos < m_buffer.size(); }

    bool is_readable() const override { return hasBuffered() || waitFor(m_sock, POLLIN, m_readTimeoutMs); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override {
        if (!hasBuffered()) {
            const ssize_t received = fill();
            if (received <= 0)
                return received;
        }
        if (m_inHeaders && m_atLineStart) {
            while (m_buffer.find('\n', m_pos) == std::string::npos &&
                   m_buffer.size() - m_pos < kMaxHeaderLine) {
                if (fill() <= 0)
                    break;
            }
            examineLine();
            m_atLineStart = false;
        }
        std::size_t available = m_buffer.size() - m_pos;
        if (m_inHeaders) {
            const std::size_t newline = m_buffer.find('\n', m_pos);
            if (newline != std::string::npos)
                available = std::min(available, newline - m_pos + 1);
        }
        const std::size_t count = std::min(size, available);
        std::copy_n(m_buffer.data() + m_pos, count, ptr);
        m_pos += count;
        if (m_inHeaders && count > 0 && ptr[count - 1] == '\n') {
            m_atLineStart = true;
            if (m_blankLine)
                m_inHeaders = false; // the body, or the next request, follows
        }
        if (!hasBuffered()) {
            m_buffer.clear();
            m_pos = 0;
        }
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable())
            return -1;
        ssize_t sent = 0;
        do {
            sent = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        peerAddress(m_sock, false, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        peerAddress(m_sock, true, ip, port);
    }
    socket_t socket() const override { return m_sock; }

private:
    // Appends what the peer sent; the byte count, 0 at the end of the stream, -1 on error or timeout.
    ssize_t fill() {
        if (!waitFor(m_sock, POLLIN, m_readTimeoutMs))
            return -1;
        char chunk[kChunk];
        ssize_t received = 0;
        do {
            received = ::recv(m_sock, chunk, sizeof(chunk), 0);
        } while (received < 0 && errno == EINTR);
        if (received > 0)
            m_buffer.append(chunk, static_cast<std::size_t>(received));
        return received;
    }

    // Looks at the line starting at m_pos, before any of it is handed over.
    void examineLine() {
        m_blankLine = m_buffer.compare(m_pos, 2, "\r\n") == 0 || m_buffer.compare(m_pos, 1, "\n") == 0;
        if (m_requestLine) {
            m_requestLine = false;
            const std::size_t space = m_buffer.find(' ', m_pos);
            m_restRequest = space != std::string::npos && m_buffer.compare(space + 1, 6, "/rest/") == 0;
            return;
        }
        if (m_restRequest && startsWithNoCase(m_buffer, m_pos, "range:"))
            m_buffer.replace(m_pos, 5, kItemRangeHeader);
    }

    int m_sock;
    int m_readTimeoutMs;
    int m_writeTimeoutMs;
    std::string m_buffer;
    std::size_t m_pos = 0;
    bool m_inHeaders = true;
    bool m_atLineStart = true;
    bool m_requestLine = true;
    bool m_restRequest = false;
    bool m_blankLine = false;
};

} // namespace

bool HttpServer::process_and_close_socket(socket_t sock) {
    ConnectionStream stream(sock, milliseconds(read_timeout_sec_, read_timeout_usec_),
                            milliseconds(write_timeout_sec_, write_timeout_usec_));
    const int keepAliveMs = milliseconds(keep_alive_timeout_sec_, 0);
    bool result = false;
    for (std::size_t remaining = keep_alive_max_count_; remaining > 0 && svr_sock_ != INVALID_SOCKET;
         --remaining) {
        // An idle keep-alive connection is closed after the timeout, as cpp-httplib does.
        if (!stream.hasBuffered() && !waitFor(sock, POLLIN, keepAliveMs))
            break;
        stream.startRequest();
        bool closed = false;
        result = process_request(stream, remaining == 1, closed, nullptr);
        if (!result || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    httplib::detail::close_socket(sock);
    return result;
}
