// RequestDeadlineStream: see the header.
#include "tools/ovp/http/RequestDeadlineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ovp::preview {

namespace {

// Waits for `events` on the socket for at most `milliseconds`: true when they came.
bool waitFor(int socket, short events, long long milliseconds) {
    pollfd entry{socket, events, 0};
    for (;;) {
        // A negative timeout would make poll wait forever, hence the floor of 0.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::max(0LL, milliseconds)));
        if (ready < 0 && errno == EINTR) continue;
        // Errors and hang-ups also count as ready, since poll reports them unasked; the recv or
        // send that follows then tells the caller.
        return ready > 0;
    }
}

// For an address that is neither IPv4 nor IPv6, `ip` becomes empty and `port` keeps its value.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

}  // namespace

// The descriptor is borrowed: the stream does not close it, so its owner must, after the last use
// here.
RequestDeadlineStream::RequestDeadlineStream(int socket, Clock::time_point readDeadline,
                                             std::chrono::milliseconds writeTimeout)
    : socket_(socket), readDeadline_(readDeadline), writeTimeout_(writeTimeout) {}

bool RequestDeadlineStream::waitReadable() const {
    // The deadline is a fixed point in time, so each wait gets only what remains: with 5000 ms
    // allowed and 3200 gone, at most 1800.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(readDeadline_ - Clock::now()).count();
    if (left <= 0 || !waitFor(socket_, POLLIN, left)) {
        // The clock is read again because the wait can also end through a poll error, which is not
        // a passed deadline.
        if (Clock::now() >= readDeadline_) deadlinePassed_ = true;
        return false;
    }
    return true;
}

bool RequestDeadlineStream::is_readable() const { return bufferStart_ < bufferEnd_ || waitReadable(); }

bool RequestDeadlineStream::is_writable() const { return waitFor(socket_, POLLOUT, writeTimeout_.count()); }

ssize_t RequestDeadlineStream::read(char* buffer, size_t size) {
    // The socket is touched only when the buffer is empty. After 300 bytes arrive and 1 is taken,
    // a read of 1000 returns the other 299 at once rather than waiting for more.
    if (bufferStart_ == bufferEnd_) {
        if (!waitReadable()) return -1;
        ssize_t received;
        do {
            received = ::recv(socket_, buffer_, sizeof buffer_, 0);
        } while (received < 0 && errno == EINTR);
        // 0 means the peer closed its side; the buffer stays empty.
        if (received <= 0) return received;
        bufferStart_ = 0;
        bufferEnd_ = static_cast<size_t>(received);
    }
    const size_t taken = std::min(size, bufferEnd_ - bufferStart_);
    std::memcpy(buffer, buffer_ + bufferStart_, taken);
    bufferStart_ += taken;
    return static_cast<ssize_t>(taken);
}

// May send less than `size`, so the caller has to continue from the returned count; each call gets
// the full write timeout again.
ssize_t RequestDeadlineStream::write(const char* data, size_t size) {
    if (!is_writable()) return -1;
    ssize_t sent;
    do {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
        // default ends the process.
        sent = ::send(socket_, data, size, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent;
}

void RequestDeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // When the peer's address cannot be had, both outputs keep the caller's values.
    if (::getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe(address, ip, port);
}

void RequestDeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) describe(address, ip, port);
}

}  // namespace ovp::preview
