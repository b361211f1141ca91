// PreviewServer: the web preview's HTTP server (LoopbackHttpServer), bound to 127.0.0.1 only.
//
//   GET  /            the preview page; /preview.css, /preview.js and /fonts.js its style and scripts
//   GET  /api/screen  the current screen as JSON
//   GET  /api/image/ID  a picture the screen names by id, as PNG (PreviewImages)
//   GET  /api/font/NAME a font file of the shared fonts folder the screen names (PreviewFonts)
//   POST /api/event   applies a user's act (JSON body, see PreviewEvents); answers the new screen
//   GET  /api/search  settings search: ?q=TEXT answers the matching rows (PreviewSearch)
//   POST /api/open    opens the page of a search match (JSON body); answers the new screen
//
// Requests whose Host is not this server's address, or that come from a page of another origin
// (an Origin header that is not this server), are refused with 403, so that other sites open in
// the same browser cannot read or drive the preview (including through DNS rebinding).
//
// A request has kRequestReadSeconds to arrive whole (headers and body), however slowly its bytes
// trickle in; each connection carries one request, and the worker threads outnumber what a few
// slow clients can hold, so the preview keeps answering everyone else meanwhile. A request with
// two Host or two Origin headers is refused with 400 (which of them would the rules apply to?).
//
// The server's threads never touch the UI: each request is handed to the main thread through the
// main queue, and the thread waits for the answer.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/foundation/Error.h"
#include "tools/ovp/preview/PreviewPresented.h"

namespace ovp::preview {

class LoopbackHttpServer;
class PreviewSearch;
class PreviewSession;

class PreviewServer {
public:
    // Largest event body taken: a picked file comes as base64 in its event.
    static constexpr size_t kMaximumBodyBytes = PreviewPresented::kMaximumPickedBytes / 3 * 4 + 64 * 1024;
    // How long a request's headers and body may take to arrive.
    static constexpr int kRequestReadSeconds = 10;
    // Connections served at once.
    static constexpr size_t kWorkerThreads = 64;
    // How long a request waits for the main thread before it answers 503.
    static constexpr double kMainThreadWaitSeconds = 30;

    explicit PreviewServer(PreviewSession& session);
    ~PreviewServer();
    PreviewServer(const PreviewServer&) = delete;
    PreviewServer& operator=(const PreviewServer&) = delete;

    // Binds 127.0.0.1:`port` (0: a free port) and serves on a thread of its own. Answers the
    // port bound.
    Result<int> start(int port);
    // The time a request's headers and body may take (kRequestReadSeconds unless set before
    // start()).
    void setRequestReadTimeout(std::chrono::milliseconds timeout) { requestReadTimeout_ = timeout; }
    void stop();
    int port() const { return port_; }

    // The Host and Origin values this server accepts: its own address by IP or as localhost.
    static bool isAllowedHost(std::string_view host, int port);
    static bool isAllowedOrigin(std::string_view origin, int port);

private:
    void installRoutes();

    PreviewSession& session_;
    std::unique_ptr<PreviewSearch> search_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::chrono::milliseconds requestReadTimeout_ = std::chrono::seconds(kRequestReadSeconds);
};

}  // namespace ovp::preview
