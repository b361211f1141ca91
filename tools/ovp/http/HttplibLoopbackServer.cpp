// The preview's HTTP server on cpp-httplib, built as the module ovp-http.so that
// LoopbackHttpServer::create loads (see tools/ovp/preview/LoopbackHttpServer.h). It links
// only the library: everything the preview answers comes through the handlers.
#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <utility>

#include "tools/ovp/http/RequestDeadlineStream.h"
#include "tools/ovp/preview/LoopbackHttpServer.h"

namespace ovp::preview {

namespace {

// The library's server with one request per connection, read against a deadline for the whole
// request (see RequestDeadlineStream).
class DeadlineServer : public httplib::Server {
public:
    explicit DeadlineServer(std::chrono::milliseconds readTimeout) : readTimeout_(readTimeout) {}

private:
    bool process_and_close_socket(socket_t socket) override {
        const auto deadline = RequestDeadlineStream::Clock::now() + readTimeout_;
        const auto writeTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
        RequestDeadlineStream stream(socket, deadline, writeTimeout);
        bool closed = false;
        const bool served = process_request(stream, true, closed, nullptr);
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    std::chrono::milliseconds readTimeout_;
};

HttpRequest requestOf(const httplib::Request& request) {
    HttpRequest out;
    out.path = request.path;
    out.body = request.body;
    for (const auto& header : request.headers) out.headers.emplace_back(header.first, header.second);
    for (const auto& parameter : request.params) out.parameters.emplace_back(parameter.first, parameter.second);
    for (const auto& match : request.matches) out.matches.push_back(match.str());
    return out;
}

void answer(const HttpResponse& from, httplib::Response& to) {
    to.status = from.status;
    for (const auto& [name, value] : from.headers) to.set_header(name, value);
    if (!from.contentType.empty() || !from.content.empty()) to.set_content(from.content, from.contentType);
}

class HttplibLoopbackServer : public LoopbackHttpServer {
public:
    explicit HttplibLoopbackServer(const Options& options) : server_(options.requestReadTimeout) {
        const size_t threads = options.workerThreads;
        server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        server_.set_payload_max_length(options.maximumBodyBytes);
        // The library's default also sets SO_REUSEPORT, with which a second preview binds the
        // same port and the two share its requests. Only SO_REUSEADDR: a restart may rebind at
        // once, a port in use is refused.
        server_.set_socket_options([](socket_t socket) {
            int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
        });
    }

    void setFilter(Filter filter) override {
        server_.set_pre_routing_handler(
            [filter = std::move(filter)](const httplib::Request& request, httplib::Response& response) {
                HttpResponse out;
                if (!filter(requestOf(request), out)) return httplib::Server::HandlerResponse::Unhandled;
                answer(out, response);
                return httplib::Server::HandlerResponse::Handled;
            });
    }
    void get(const std::string& pattern, Handler handler) override { server_.Get(pattern, adapt(std::move(handler))); }
    void post(const std::string& pattern, Handler handler) override { server_.Post(pattern, adapt(std::move(handler))); }
    int bind(int port) override {
        if (port == 0) return server_.bind_to_any_port("127.0.0.1");
        return server_.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    void listen() override { server_.listen_after_bind(); }
    bool isRunning() const override { return server_.is_running(); }
    void stop() override { server_.stop(); }

private:
    static httplib::Server::Handler adapt(Handler handler) {
        return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            HttpResponse out;
            handler(requestOf(request), out);
            answer(out, response);
        };
    }

    DeadlineServer server_;
};

}  // namespace

}  // namespace ovp::preview

extern "C" __attribute__((visibility("default"))) ovp::preview::LoopbackHttpServer* ovpCreateLoopbackHttpServer(
    const ovp::preview::LoopbackHttpServer::Options& options) {
    return new ovp::preview::HttplibLoopbackServer(options);
}
