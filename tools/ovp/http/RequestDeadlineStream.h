// RequestDeadlineStream: one preview connection's socket as the HTTP server reads and writes it,
// with a deadline for the whole request.
//
// The server library bounds each read, not the request: a client that sends a byte every few
// seconds would hold a worker thread for as long as it likes, and a handful of them would stop the
// preview for everyone. Reads through this stream fail once the request's deadline has passed,
// however the bytes trickle in; writes keep the per-write timeout only (answering is not the
// client's to slow down beyond that).
//
// Used on the server's worker thread that owns the connection; not shared between threads.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>

namespace ovp::preview {

class RequestDeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    RequestDeadlineStream(int socket, Clock::time_point readDeadline, std::chrono::milliseconds writeTimeout);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* buffer, size_t size) override;
    ssize_t write(const char* data, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return socket_; }

    // True once a read was refused because the deadline had passed.
    bool deadlinePassed() const { return deadlinePassed_; }

private:
    // Waits until the socket has bytes (or the deadline passes): true when it has.
    bool waitReadable() const;

    int socket_;
    Clock::time_point readDeadline_;
    std::chrono::milliseconds writeTimeout_;
    mutable bool deadlinePassed_ = false;
    // Bytes received and not yet taken: the header parser reads a byte at a time.
    char buffer_[4096];
    size_t bufferStart_ = 0;
    size_t bufferEnd_ = 0;
};

}  // namespace ovp::preview
