// PreviewServer: see the header.
#include "tools/ovp/preview/PreviewServer.h"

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
#include "tools/ovp/preview/LoopbackHttpServer.h"
#include "tools/ovp/preview/PreviewFonts.h"
#include "tools/ovp/preview/PreviewPage.h"
#include "tools/ovp/preview/PreviewPageFiles.h"
#include "tools/ovp/preview/PreviewSearch.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// Answers a preview page's HTTP requests on loopback: its static files, the current screen,
// pictures, fonts, events and settings search. One listening thread runs beside the main thread,
// and a filter checks the Host and Origin headers ahead of the routes. Handlers that need the
// session or its search pass the work to the main thread through onMainThread, wait a limited time
// and turn the outcome into JSON or a picture. start() installs the routes, binds, then listens;
// stop() undoes this in the order the thread needs.
constexpr const char* kJsonType = "application/json; charset=utf-8";

// Runs the work on the main thread and waits for its answer; null when the main thread did not
// answer in time. `failed` makes the answer for a failure the work threw.
template <typename T>
std::optional<T> onMainThread(std::function<T()> work, std::function<T(const std::string&)> failed) {
    // Shared ownership lets work that finishes late still set its value after this function has
    // given up and returned.
    auto promise = std::make_shared<std::promise<T>>();
    auto answer = promise->get_future();
    DispatchQueue::main().async([promise, work = std::move(work), failed = std::move(failed)] {
        try {
            promise->set_value(work());
        } catch (const std::exception& failure) {
            // An exception must become a value here; otherwise it would leave the block on the
            // main queue and the waiting handler would get no answer.
            promise->set_value(failed(std::string("preview failure: ") + failure.what()));
        }
    });
    const auto wait = std::chrono::duration<double>(PreviewServer::kMainThreadWaitSeconds);
    // Giving up does not cancel the queued work. Must not be called on the main thread, which
    // would be blocked here and could not run the block.
    if (answer.wait_for(wait) != std::future_status::ready) return std::nullopt;
    return answer.get();
}

std::optional<json> onMainThread(std::function<json()> work) {
    // A throw in the work becomes an ordinary JSON answer with "ok" false, so only a timeout
    // yields an empty optional.
    return onMainThread<json>(std::move(work), [](const std::string& why) { return json{{"ok", false}, {"error", why}}; });
}

// An empty answer means the main thread was too slow and becomes 503. A failure reported inside
// the JSON leaves the status as it was.
void sendJson(HttpResponse& response, const std::optional<json>& answer) {
    response.setHeader("Cache-Control", "no-store");
    if (!answer) {
        response.status = 503;
        response.setContent(json{{"ok", false}, {"error", "the preview is busy"}}.dump(), kJsonType);
        return;
    }
    // The replace handler turns invalid UTF-8 in a string into U+FFFD; the default handler would
    // throw instead.
    response.setContent(answer->dump(-1, ' ', false, json::error_handler_t::replace), kJsonType);
}

// `why` must be valid UTF-8, because this dump uses the strict default handler. Callers pass fixed
// text, or a picture id the route limits to letters and digits.
void refuse(HttpResponse& response, int status, const std::string& why) {
    response.status = status;
    response.setContent(json{{"ok", false}, {"error", why}}.dump(), kJsonType);
}

// True when binding the loopback port fails because something listens on it.
bool isPortInUse(int port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // Without a socket the cause stays unknown, so start() falls back to its general "cannot
    // listen" error.
    if (probe < 0) return false;
    int yes = 1;
    // Keeps old connections lingering in TIME_WAIT from making the port look taken.
    setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // errno is read before close(), which could overwrite it.
    const bool inUse = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
                       errno == EADDRINUSE;
    ::close(probe);
    return inUse;
}

}  // namespace

PreviewServer::PreviewServer(PreviewSession& session)
    : session_(session), search_(std::make_unique<PreviewSearch>(session)) {}

// The thread must be joined before its member is destroyed, since destroying a joinable
// std::thread ends the process.
PreviewServer::~PreviewServer() { stop(); }

// The match is exact and includes the port: for 8080, "localhost:8080" passes, while "localhost",
// "localhost:8081" or another name that resolves to this machine does not.
bool PreviewServer::isAllowedHost(std::string_view host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    return host == "127.0.0.1" + suffix || host == "localhost" + suffix;
}

bool PreviewServer::isAllowedOrigin(std::string_view origin, int port) {
    constexpr std::string_view scheme = "http://";
    return origin.substr(0, scheme.size()) == scheme && isAllowedHost(origin.substr(scheme.size()), port);
}

// Port 0 lets the system pick a port; the result is the port really bound.
Result<int> PreviewServer::start(int port) {
    if (server_) return Error("OvPPreview", 1, "the preview server is already running");
    if (port < 0 || port > 65535) return Error("OvPPreview", 2, "port " + std::to_string(port) + " is out of range");
    std::string missing;
    server_ = LoopbackHttpServer::create({kWorkerThreads, kMaximumBodyBytes, requestReadTimeout_}, missing);
    if (!server_) return Error("OvPPreview", 5, missing);
    installRoutes();
    const int bound = server_->bind(port);
    if (bound <= 0) {
        // Dropping the server lets a later start() try again instead of being told one is already
        // running.
        server_.reset();
        const std::string address = "127.0.0.1:" + std::to_string(port);
        if (port != 0 && isPortInUse(port)) {
            return Error("OvPPreview", 4,
                         "port " + std::to_string(port) + " is in use (another preview?); choose another with --port");
        }
        return Error("OvPPreview", 3, "cannot listen on " + address);
    }
    // Set before the thread starts, because the filter compares each Host and Origin with it.
    port_ = bound;
    // The thread holds a plain pointer, which stays valid because stop() joins before it releases
    // the server.
    thread_ = std::thread([server = server_.get()] { server->listen(); });
    // A stop() before the thread is listening would be lost and the join below would wait for
    // ever; the server is running once start() answers.
    while (!server_->isRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port_;
}

// The order matters: stopping ends listen(), the join waits for that, and only then is the server
// freed. Does nothing when not started, so a repeated call is harmless.
void PreviewServer::stop() {
    if (!server_) return;
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void PreviewServer::installRoutes() {
    server_->setFilter([this](const HttpRequest& request, HttpResponse& response) {
        // With repeated headers the checks below would judge just one of the values.
        if (request.headerCount("Host") > 1 || request.headerCount("Origin") > 1) {
            refuse(response, 400, "a request carries one Host and at most one Origin header");
            return true;
        }
        if (!isAllowedHost(request.header("Host"), port_)) {
            refuse(response, 403, "this preview answers only http://127.0.0.1:" + std::to_string(port_) + "/");
            return true;
        }
        // Origin is optional, since browsers leave it out of plain navigation; when present it
        // must name this server.
        if (request.hasHeader("Origin") && !isAllowedOrigin(request.header("Origin"), port_)) {
            refuse(response, 403, "requests from other sites are refused");
            return true;
        }
        return false;
    });
    // The page and its files: nothing from elsewhere may load into it.
    auto servePageFile = [](const HttpRequest& request, HttpResponse& response) {
        auto file = PreviewPage::fileAt(request.path);
        if (!file) {
            refuse(response, 404, "no such file");
            return;
        }
        response.setHeader("Cache-Control", "no-store");
        // connect-src 'self' is what permits the page's own /api requests. Inline scripts and
        // styles are blocked, so they must live in served files.
        response.setHeader("Content-Security-Policy",
                            "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                            "img-src 'self' data:; font-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
        response.setHeader("X-Frame-Options", "DENY");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setContent(std::string(file->content), file->contentType);
    };
    server_->get("/", servePageFile);
    for (const EmbeddedFile& file : embeddedFiles()) {
        // The main page is served at "/" and gets no route under its own file name.
        if (file.name != "preview.html") server_->get("/" + std::string(file.name), servePageFile);
    }
    server_->get("/api/screen", [this](const HttpRequest&, HttpResponse& response) {
        sendJson(response, onMainThread([this] { return session_.screen(); }));
    });
    server_->get(R"(/api/image/([A-Za-z0-9]{1,32}))", [this](const HttpRequest& request,
                                                            HttpResponse& response) {
        const std::string id = request.matches.at(1);
        // Two optionals are nested: the outer is empty on a timeout (503), the inner when there is
        // no picture or the lookup threw (404). The id is captured by value because the work may
        // outlive the request.
        auto png = onMainThread<std::optional<Bytes>>([this, id] { return session_.images().pngFor(id); },
                                                      [](const std::string&) { return std::nullopt; });
        if (!png) {
            refuse(response, 503, "the preview is busy");
        } else if (!*png) {
            refuse(response, 404, "no picture " + id + " is shown");
        } else {
            response.setHeader("Cache-Control", "no-store");
            response.setHeader("X-Content-Type-Options", "nosniff");
            response.setContent(std::string(png->value().begin(), png->value().end()), "image/png");
        }
    });
    // A downloaded font file of the fonts folder, for the page's @font-face (PreviewFonts).
    server_->get(R"(/api/font/(.*))", [](const HttpRequest& request, HttpResponse& response) {
        // Runs on the server's side without the main thread, so fonts load even while that is
        // busy. The pattern accepts any text, leaving fontFile to decide what exists.
        auto file = PreviewFonts::fontFile(request.matches.at(1));
        if (!file) {
            refuse(response, 404, "no such font");
            return;
        }
        response.setHeader("Cache-Control", "no-store");
        response.setHeader("X-Content-Type-Options", "nosniff");
        response.setContent(std::move(file->bytes), file->contentType);
    });
    server_->post("/api/event", [this](const HttpRequest& request, HttpResponse& response) {
        // With exceptions turned off, malformed text gives a discarded value. Valid JSON such as 5
        // or [] parses but is still refused below.
        json event = json::parse(request.body, nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            refuse(response, 400, "the event is not a JSON object");
            return;
        }
        // After a 503 the event may still be handled later, because the queued work is not
        // withdrawn; a client should fetch the screen again before repeating it.
        sendJson(response, onMainThread([this, event = std::move(event)] { return session_.handleEvent(event); }));
    });
    // Settings search: the matches for ?q=, and opening the page of one of them.
    server_->get("/api/search", [this](const HttpRequest& request, HttpResponse& response) {
        std::string query = request.parameter("q");
        // PreviewSearch may be used only on the main thread, so both search routes go through
        // onMainThread.
        sendJson(response, onMainThread([this, query = std::move(query)] { return search_->search(query); }));
    });
    server_->post("/api/open", [this](const HttpRequest& request, HttpResponse& response) {
        json match = json::parse(request.body, nullptr, false);
        if (match.is_discarded() || !match.is_object()) {
            refuse(response, 400, "the search result is not a JSON object");
            return;
        }
        sendJson(response, onMainThread([this, match = std::move(match)] { return search_->open(match); }));
    });
}

}  // namespace ovp::preview
