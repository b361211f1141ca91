// PreviewServer: see the header.
#include "tools/ovp/preview/PreviewServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <functional>
#include <future>

#include <nlohmann/json.hpp>

#include "platform/foundation/loop/DispatchQueue.h"
#include "tools/ovp/preview/PreviewPage.h"
#include "tools/ovp/preview/PreviewSearch.h"
#include "tools/ovp/preview/PreviewSession.h"
#include "tools/ovp/preview/RequestDeadlineStream.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Runs the work on the main thread and waits for its answer; null when the main thread did not
// answer in time.
std::optional<json> onMainThread(std::function<json()> work) {
    // The queued work shares ownership of the promise, because it can outlast this call: after a
    // timeout it still runs later and sets a promise that is still alive, though nobody reads the
    // answer.
    auto promise = std::make_shared<std::promise<json>>();
    auto answer = promise->get_future();
    DispatchQueue::main().async([promise, work = std::move(work)] {
        try {
            promise->set_value(work());
        } catch (const std::exception& failure) {
            // An exception from the work becomes an ordinary answer here, so that it neither
            // escapes into the main queue nor leaves the waiting thread without a value.
            promise->set_value(json{{"ok", false}, {"error", std::string("preview failure: ") + failure.what()}});
        }
    });
    const auto wait = std::chrono::duration<double>(PreviewServer::kMainThreadWaitSeconds);
    // Giving up does not cancel the work: an event answered with 503 may still be applied
    // afterwards. Call this from worker threads only, as the main thread would be waiting for
    // itself.
    if (answer.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

// Only a missing answer changes the HTTP status. An answer that says "ok": false goes out like any
// other, so the page has to look at "ok".
void sendJson(httplib::Response& response, const std::optional<json>& answer) {
    response.set_header("Cache-Control", "no-store");
    if (!answer) {
        response.status = 503;
        response.set_content(json{{"ok", false}, {"error", "the preview is busy"}}.dump(), kJsonType);
        return;
    }
    // Texts from a bundle may hold invalid UTF-8, on which a strict dump() throws; the replace
    // handler writes U+FFFD in its place.
    response.set_content(answer->dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

// The body has the same "ok" and "error" members as a failed answer of sendJson. `why` must be
// valid UTF-8, since this dump() is strict.
void refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(json{{"ok", false}, {"error", why}}.dump(), kJsonType);
}

// The library's server with one request per connection, read against a deadline for the whole
// request (see RequestDeadlineStream).
class DeadlineServer : public httplib::Server {
public:
    explicit DeadlineServer(std::chrono::milliseconds readTimeout) : readTimeout_(readTimeout) {}

private:
    // The library calls this on a worker thread with a connection it hands over, so the socket has
    // to be closed here. The deadline starts now: time spent queued for a worker does not count
    // against the client.
    bool process_and_close_socket(socket_t socket) override {
        const auto deadline = RequestDeadlineStream::Clock::now() + readTimeout_;
        // The library keeps its write timeout in two parts: 5 s and 250000 us become 5250 ms.
        const auto writeTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_));
        RequestDeadlineStream stream(socket, deadline, writeTimeout);
        bool closed = false;
        // The `true` asks for the connection to be closed after this response. There is no loop
        // for further requests, so `closed` is not looked at.
        const bool served = process_request(stream, true, closed, nullptr);
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    std::chrono::milliseconds readTimeout_;
};

}  // namespace

// The server and its search both keep a reference to the session, which must outlive them.
PreviewServer::PreviewServer(PreviewSession& session)
    : session_(session), search_(std::make_unique<PreviewSearch>(session)) {}

// Destroying a std::thread that is still joinable ends the process, so the thread is stopped and
// joined first.
PreviewServer::~PreviewServer() { stop(); }

bool PreviewServer::isAllowedHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool PreviewServer::isAllowedOrigin(std::string_view origin, int port) {
    constexpr std::string_view scheme = "http://";
    // The scheme is compared first because substr() throws when it starts beyond the end. The
    // origin "null" is shorter than the scheme, fails the comparison and never reaches the second
    // substr().
    return origin.substr(0, scheme.size()) == scheme && isAllowedHost(origin.substr(scheme.size()), port);
}

Result<int> PreviewServer::start(int port) {
    // A non-null server_ is what marks the server as running; stop() and a failed bind both clear
    // it, so start() can be tried again.
    if (server_) return Error("OvPPreview", 1, "the preview server is already running");
    if (port < 0 || port > 65535) return Error("OvPPreview", 2, "port " + std::to_string(port) + " is out of range");
    server_ = std::make_unique<DeadlineServer>(requestReadTimeout_);
    // The library takes ownership of the pool returned here.
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    server_->set_payload_max_length(kMaximumBodyBytes);
    installRoutes();
    // The routes are in place before the socket listens. With port 0 the system picks the port;
    // otherwise a failed bind is turned into -1, so both ways share the check below.
    const int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1")
                                : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) {
        server_.reset();
        return Error("OvPPreview", 3, "cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    // Set before the thread starts, since the request handlers read port_ on other threads to
    // check Host and Origin.
    port_ = bound;
    thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
    return port_;
}

void PreviewServer::stop() {
    if (!server_) return;
    // The order matters: stop() makes listen_after_bind() return, the join waits for that, and
    // only then may the server the thread points to be destroyed.
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void PreviewServer::installRoutes() {
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        // Counted first, because get_header_value() gives just one of several equal headers and
        // the checks below would not see the other.
        if (request.get_header_value_count("Host") > 1 || request.get_header_value_count("Origin") > 1) {
            refuse(response, 400, "a request carries one Host and at most one Origin header");
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!isAllowedHost(request.get_header_value("Host"), port_)) {
            refuse(response, 403, "this preview answers only http://127.0.0.1:" + std::to_string(port_) + "/");
            return httplib::Server::HandlerResponse::Handled;
        }
        // A missing Origin is accepted, as browsers leave it out when a user simply opens the
        // page; a missing Host reads as "" and was refused above.
        if (request.has_header("Origin") && !isAllowedOrigin(request.get_header_value("Origin"), port_)) {
            refuse(response, 403, "requests from other sites are refused");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Cache-Control", "no-store");
        // The page is self-contained: nothing else may load into it.
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                            "connect-src 'self'; img-src data:; base-uri 'none'; form-action 'none'");
        // Framing needs its own header: default-src does not cover which pages may embed this one.
        response.set_header("X-Frame-Options", "DENY");
        response.set_content(PreviewPage::html(), "text/html; charset=utf-8");
    });
    server_->Get("/api/screen", [this](const httplib::Request&, httplib::Response& response) {
        sendJson(response, onMainThread([this] { return session_.screen(); }));
    });
    server_->Post("/api/event", [this](const httplib::Request& request, httplib::Response& response) {
        // With exceptions turned off, a malformed body gives a discarded value instead of
        // throwing. Valid JSON such as [1] is refused too, before the main thread is bothered.
        json event = json::parse(request.body, nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            refuse(response, 400, "the event is not a JSON object");
            return;
        }
        // The event moves into the work, which may run after this handler has timed out and the
        // request is gone.
        sendJson(response, onMainThread([this, event = std::move(event)] { return session_.handleEvent(event); }));
    });
    // Settings search: the matches for ?q=, and opening the page of one of them.
    server_->Get("/api/search", [this](const httplib::Request& request, httplib::Response& response) {
        // Without a q parameter this is the empty string.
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
