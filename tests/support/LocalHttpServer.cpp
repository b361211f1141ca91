/*
 * Binds before the listening thread exists, so that url() has a real port and a failed bind throws
 * on the caller's thread; start() then polls until the server reports that it runs.
 */
#include "tests/support/LocalHttpServer.h"

#include <chrono>
#include <stdexcept>

namespace ovp::test {

LocalHttpServer::LocalHttpServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}

LocalHttpServer::~LocalHttpServer() { stop(); }

void LocalHttpServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalHttpServer::stop() {
    // Without a running thread there is nothing to stop, so a repeated call returns here.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string LocalHttpServer::url(const std::string& path, const char* scheme) const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace ovp::test
