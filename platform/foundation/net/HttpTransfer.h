// HttpTransfer: one request of the HTTP session on a libcurl easy handle, from the first
// hop to the completion: it sends the request, follows redirects itself (so that a POST
// turned into a GET on 301/302/303 drops its body and body fields, and credentials do not
// travel to another host), keeps the final reply's head and body, watches the request and
// resource timeouts, and turns libcurl's failures into NSURLErrorDomain errors.
//
// Only HTTP and HTTPS are spoken, to the first request and to every redirect. TLS peers are
// always verified (certificate chain and host name); there is no way to turn that off.
//
// Used by HttpTransferLoop and UrlSession; not a public interface.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/HttpUrlResponse.h"
#include "platform/foundation/net/UrlRequest.h"
#include "platform/foundation/net/UrlSessionConfiguration.h"

namespace ovp {

class HttpTransfer {
public:
    using Clock = std::chrono::steady_clock;
    using Completion = std::function<void(Result<UrlReply>)>;
    static constexpr int kMaximumRedirects = 16;

    HttpTransfer(UrlRequest request, const UrlSessionConfiguration& configuration, Completion completion);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Thread-safe: asks the loop to end the transfer with NSURLErrorCancelled.
    void requestCancel() { cancelRequested_ = true; }
    bool cancelRequested() const { return cancelRequested_; }

    // --- Loop side: one thread at a time. ---

    // Prepares the first hop; an error (an address it cannot fetch) ends the transfer.
    std::optional<Error> begin();
    // The easy handle of the current hop.
    void* handle() const { return handle_; }
    // libcurl finished the current hop. True: the next hop is prepared, add the handle
    // again. False: the transfer is over and its outcome is set.
    bool hopFinished(int curlCode);
    // Ends the transfer with this error (the loop's timeouts and cancellations).
    void fail(Error error);
    // The timeout error when a deadline has passed at `now`.
    std::optional<Error> expired(Clock::time_point now) const;
    // The earliest deadline of the current hop.
    Clock::time_point deadline() const;
    // Runs the completion with the outcome; only once.
    void complete();

private:
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, long long downloadTotal, long long downloaded, long long uploadTotal,
                          long long uploaded);

    std::optional<Error> startHop();
    Error errorFor(int curlCode) const;
    Error makeError(int64_t code, const std::string& what) const;
    std::string describeUrl() const;  // the current address, and the first one after a redirect
    void noteActivity() { lastActivity_ = Clock::now(); }

    UrlRequest request_;  // the current hop's request (URL, method and body change on redirects)
    std::string originalUrl_;
    UrlSessionConfiguration configuration_;
    Completion completion_;
    std::atomic<bool> cancelRequested_{false};

    void* handle_ = nullptr;        // CURL*
    void* headerList_ = nullptr;    // curl_slist*
    char errorText_[256] = {};      // CURLOPT_ERRORBUFFER
    int redirects_ = 0;
    bool bodyTooLarge_ = false;
    double idleTimeout_ = 60.0;
    Clock::time_point started_;
    Clock::time_point lastActivity_;
    long long lastDownloaded_ = 0;
    long long lastUploaded_ = 0;

    HttpUrlResponse::HeaderFields replyHeaders_;
    Bytes replyBody_;
    std::optional<Result<UrlReply>> outcome_;
    bool completed_ = false;
};

}  // namespace ovp
