// LoopbackHttpServer: the preview's HTTP server as the preview sees it, requests and answers
// as plain values. The server itself (cpp-httplib, in tools/ovp/http/) is a module of its own,
// ovp-http.so beside the command, loaded the first time a server is made: the library brings
// OpenSSL and initialises it when it loads, which was half of the work every `ovp` command
// did at start although only `ovp preview` and `ovp shot` serve anything.
//
// The module and the command share this header only; it holds no code that would need
// linking on either side. Handlers run on the server's worker threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovp::preview {

namespace detail {
inline bool sameHeaderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}
}  // namespace detail

struct HttpRequest {
    std::string path;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
    std::vector<std::pair<std::string, std::string>> parameters;
    std::vector<std::string> matches;  // the route pattern's groups; [0] the whole path

    // Header names compare without regard to case, as HTTP has it.
    size_t headerCount(std::string_view name) const {
        size_t count = 0;
        for (const auto& header : headers) count += detail::sameHeaderName(header.first, name) ? 1 : 0;
        return count;
    }
    bool hasHeader(std::string_view name) const { return headerCount(name) > 0; }
    // The first value of the header, or "".
    std::string header(std::string_view name) const {
        for (const auto& header : headers)
            if (detail::sameHeaderName(header.first, name)) return header.second;
        return "";
    }
    // The first value of the query parameter, or "".
    std::string parameter(std::string_view name) const {
        for (const auto& parameter : parameters)
            if (parameter.first == name) return parameter.second;
        return "";
    }
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string content;
    std::string contentType;

    void setHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
    void setContent(std::string text, std::string type) {
        content = std::move(text);
        contentType = std::move(type);
    }
};

class LoopbackHttpServer {
public:
    struct Options {
        size_t workerThreads = 8;
        size_t maximumBodyBytes = 1 << 20;
        // How long a request's headers and body may take to arrive, in all.
        std::chrono::milliseconds requestReadTimeout{10000};
    };
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
    // Runs before routing; true when it answered the request itself.
    using Filter = std::function<bool(const HttpRequest&, HttpResponse&)>;

    // Loads the module (once) and makes a server; null with `error` set when the module
    // cannot be loaded.
    static std::unique_ptr<LoopbackHttpServer> create(const Options& options, std::string& error);

    virtual ~LoopbackHttpServer() = default;
    virtual void setFilter(Filter filter) = 0;
    // `pattern` is a regular expression the whole path must match.
    virtual void get(const std::string& pattern, Handler handler) = 0;
    virtual void post(const std::string& pattern, Handler handler) = 0;
    // Binds 127.0.0.1:`port` (0: a free one); the port bound, or -1.
    virtual int bind(int port) = 0;
    // Serves until stop(); call on a thread of its own after bind().
    virtual void listen() = 0;
    virtual bool isRunning() const = 0;
    virtual void stop() = 0;
};

// The module's one entry point, looked up by this name.
using CreateLoopbackHttpServer = LoopbackHttpServer* (*)(const LoopbackHttpServer::Options& options);
inline constexpr const char* kCreateLoopbackHttpServerSymbol = "ovpCreateLoopbackHttpServer";

}  // namespace ovp::preview
