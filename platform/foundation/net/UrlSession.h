// UrlSession: NSURLSession on libcurl. A session sends the data tasks made from it with its
// configuration (extra header fields, timeouts) and runs their completions on its delegate
// queue: one background thread of the session's own, started when a task is sent and gone
// when none is left, so completions of one session never overlap. Redirects are followed
// (the completion sees the final URL), TLS certificates are always verified, and failures
// come as NSURLErrorDomain errors (UrlError.h).
//
// A session stays alive while any of its tasks does, so a caller may make a session, start
// a task and let go of both. sendSynchronousRequest is the blocking form that
// dictionaryWithContentsOfURL and similar fetches use: it runs on the calling thread.
#pragma once

#include <atomic>
#include <memory>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/HttpUrlResponse.h"
#include "platform/foundation/net/UrlRequest.h"
#include "platform/foundation/net/UrlSessionConfiguration.h"
#include "platform/foundation/net/UrlSessionDataTask.h"

namespace ovp {

class HttpTransfer;

class UrlSession : public std::enable_shared_from_this<UrlSession> {
public:
    using Completion = UrlSessionDataTask::Completion;

    // The process's shared session, with the default configuration.
    static std::shared_ptr<UrlSession> sharedSession();
    static std::shared_ptr<UrlSession> sessionWithConfiguration(const UrlSessionConfiguration& configuration);
    ~UrlSession();
    UrlSession(const UrlSession&) = delete;
    UrlSession& operator=(const UrlSession&) = delete;

    const UrlSessionConfiguration& configuration() const { return configuration_; }

    // A suspended task; resume() sends it.
    std::shared_ptr<UrlSessionDataTask> dataTaskWithRequest(const UrlRequest& request, Completion completion);
    std::shared_ptr<UrlSessionDataTask> dataTaskWithURL(const Url& url, Completion completion);

    // Whether the calling thread is this session's delegate queue (inside a completion).
    bool isDelegateQueueThread() const;

    // Sends the request on the calling thread and waits for the outcome.
    static Result<UrlReply> sendSynchronousRequest(
        const UrlRequest& request,
        const UrlSessionConfiguration& configuration = UrlSessionConfiguration::defaultSessionConfiguration());

private:
    friend class UrlSessionDataTask;
    struct Worker;

    explicit UrlSession(const UrlSessionConfiguration& configuration);
    void send(std::shared_ptr<HttpTransfer> transfer);
    void wake();

    UrlSessionConfiguration configuration_;
    std::shared_ptr<Worker> worker_;
    std::atomic<uint64_t> nextIdentifier_{1};
};

}  // namespace ovp
