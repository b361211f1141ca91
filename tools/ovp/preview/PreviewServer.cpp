// PreviewServer: see the header.
#include "tools/ovp/preview/PreviewServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <future>

#include <nlohmann/json.hpp>

#include "platform/foundation/loop/DispatchQueue.h"
#include "tools/ovp/preview/PreviewFonts.h"
#include "tools/ovp/preview/PreviewPage.h"
#include "tools/ovp/preview/PreviewSearch.h"
#include "tools/ovp/preview/PreviewSession.h"
#include "tools/ovp/preview/RequestDeadlineStream.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Runs the work on the main thread and waits for its answer; null when the main thread did not
// answer in time. `failed` makes the answer for a failure the work threw.
template <typename T>
std::optional<T> onMainThread(std::function<T()> work, std::function<T(const std::string&)> failed) {
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    DispatchQueue::main().async([promise, work = std::move(work), failed = std::move(failed)] {
        try {
            promise->set_value(work());
        } catch (const std::exception& failure) {
            promise->set_value(failed(std::string("preview failure: ") + failure.what()));
        }
    });
    const auto wait = std::chrono::duration<double>(PreviewServer::kMainThreadWaitSeconds);
    if (answer.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

std::optional<json> onMainThread(std::function<json()> work) {
    return onMainThread<json>(std::move(work), [](const std::string& why) { return json{{"ok", false}, {"error", why}}; });
}

void sendJson(httplib::Response& response, const std::optional<json>& answer) {
    response.set_header("Cache-Control", "no-store");
    if (!answer) {
        response.status = 503;
        response.set_content(json{{"ok", false}, {"error", "the preview is busy"}}.dump(), kJsonType);
        return;
    }
    response.set_content(answer->dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

void refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(json{{"ok", false}, {"error", why}}.dump(), kJsonType);
}

// True when binding the loopback port fails because something listens on it.
bool isPortInUse(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return false;
    int yes = 1;
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool inUse = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                       errno == EADDRINUSE;
    ::close(probe);
    return inUse;
}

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

}  // namespace

PreviewServer::PreviewServer(PreviewSession& session)
    : session_(session), search_(std::make_unique<PreviewSearch>(session)) {}

PreviewServer::~PreviewServer() { stop(); }

bool PreviewServer::isAllowedHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool PreviewServer::isAllowedOrigin(std::string_view origin, int port) {
    constexpr std::string_view scheme = "http://";
    return origin.substr(0, scheme.size()) == scheme && isAllowedHost(origin.substr(scheme.size()), port);
}

Result<int> PreviewServer::start(int port) {
    if (server_) return Error("OvPPreview", 1, "the preview server is already running");
    if (port < 0 || port > 65535) return Error("OvPPreview", 2, "port " + std::to_string(port) + " is out of range");
    server_ = std::make_unique<DeadlineServer>(requestReadTimeout_);
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server_->set_payload_max_length(kMaximumBodyBytes);
    // The library's default also sets SO_REUSEPORT, with which a second preview binds the same
    // port and the two share its requests. Only SO_REUSEADDR: a restart may rebind at once, a
    // port in use is refused.
    server_->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
    });
    installRoutes();
    const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        server_.reset();
        const std::string address = "127.0.0.1:" + std::to_string(port);
        if (port != 0 && isPortInUse(port)) {
            return Error("OvPPreview", 4,
                         "port " + std::to_string(port) + " is in use (another preview?); choose another with --port");
        }
        return Error("OvPPreview", 3, "cannot listen on " + address);
    }
    port_ = bound;
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    // A stop() before the thread is listening would be lost and the join below would wait for
    // ever; the server is running once start() answers.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

void PreviewServer::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void PreviewServer::installRoutes() {
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value_count("Host") > 1 || request.get_header_value_count("Origin") > 1) {
            refuse(response, 400, "a request carries one Host and at most one Origin header");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!isAllowedHost(request.get_header_value("Host"), port_)) {
            refuse(response, 403, "this preview answers only http://127.0.0.1:" + std::to_string(port_) + "/");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (request.has_header("Origin") && !isAllowedOrigin(request.get_header_value("Origin"), port_)) {
            refuse(response, 403, "requests from other sites are refused");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The page and its files: nothing from elsewhere may load into it.
    auto servePageFile = [](const httplib::Request& request, httplib::Response& response) {
        auto file = PreviewPage::fileAt(request.path);
        if (!file) {
            refuse(response, 404, "no such file");
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                            "img-src 'self' data:; font-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        response.set_header("X-Frame-Options", "DENY");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(std::string(file->content), file->contentType);
    };
    server_->Get("/", servePageFile);
    server_->Get("/preview.css", servePageFile);
    server_->Get("/preview.js", servePageFile);
    server_->Get("/fonts.js", servePageFile);
    server_->Get("/api/screen", [this](const httplib::Request&, httplib::Response& response) {
        sendJson(response, onMainThread([this] { return session_.screen(); }));
    });
    server_->Get(R"(/api/image/([A-Za-z0-9]{1,32}))", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        const std::string id = request.matches[1];
        auto png = onMainThread<std::optional<Bytes>>([this, id] { return session_.images().pngFor(id); },
                                                      [](const std::string&) { return std::nullopt; });
        if (!png) {
            refuse(response, 503, "the preview is busy");
        } else if (!*png) {
            refuse(response, 404, "no picture " + id + " is shown");
        } else {
            response.set_header("Cache-Control", "no-store");
            response.set_header("X-Content-Type-Options", "nosniff");
            response.set_content(std::string(png->value().begin(), png->value().end()), "image/png");
        }
    });
    // A downloaded font file of the fonts folder, for the page's @font-face (PreviewFonts).
    server_->Get(R"(/api/font/(.*))", [](const httplib::Request& request, httplib::Response& response) {
        auto file = PreviewFonts::fontFile(request.matches[1]);
        if (!file) {
            refuse(response, 404, "no such font");
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_header("X-Content-Type-Options", "nosniff");
        response.set_content(std::move(file->bytes), file->contentType);
    });
    server_->Post("/api/event", [this](const httplib::Request& request, httplib::Response& response) {
        json event = json::parse(request.body, nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            refuse(response, 400, "the event is not a JSON object");
            return;
        }
        sendJson(response, onMainThread([this, event = std::move(event)] { return session_.handleEvent(event); }));
    });
    // Settings search: the matches for ?q=, and opening the page of one of them.
    server_->Get("/api/search", [this](const httplib::Request& request, httplib::Response& response) {
        std::string query = request.get_param_value("q");
        sendJson(response, onMainThread([this, query = std::move(query)] { return search_->search(query); }));
    });
    server_->Post("/api/open", [this](const httplib::Request& request, httplib::Response& response) {
        json match = json::parse(request.body, nullptr, false);
        if (match.is_discarded() || !match.is_object()) {
            refuse(response, 400, "the search result is not a JSON object");
            return;
        }
        sendJson(response, onMainThread([this, match = std::move(match)] { return search_->open(match); }));
    });
}

}  // namespace ovp::preview
