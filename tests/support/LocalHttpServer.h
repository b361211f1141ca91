// A cpp-httplib server on a free port of 127.0.0.1, running on its own thread, for the tests
// that talk HTTP (sessions, downloads, update checks, paste uploads). Add routes through
// server() and then call start(); the destructor stops the server and joins its thread.
// Thread: routes run on the server's threads; start() and the destructor on the test's.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace ovp::test {

class LocalHttpServer {
public:
    explicit LocalHttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>());
    virtual ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& server() { return *server_; }
    // Binds to a free port and listens; returns when the server takes requests.
    void start();
    // Stops listening (also done by the destructor); subclasses holding requests call it
    // after releasing them.
    void stop();

    int port() const { return port_; }
    std::string url(const std::string& path, const char* scheme = "http") const;

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace ovp::test
