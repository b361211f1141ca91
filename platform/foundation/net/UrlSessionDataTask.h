// UrlSessionDataTask: NSURLSessionDataTask, one request of a session. A task starts
// suspended; resume sends it, cancel ends it with NSURLErrorCancelled. Its completion runs
// once, on the session's delegate queue (the session's own thread), with the body and the
// reply's head, or with a transport error and neither. HTTP status codes are no errors:
// a 404 or a 500 reply completes with its body and status.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/HttpUrlResponse.h"
#include "platform/foundation/net/UrlRequest.h"

namespace ovp {

class UrlSession;
class HttpTransfer;

class UrlSessionDataTask : public std::enable_shared_from_this<UrlSessionDataTask> {
public:
    enum class State { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };
    using Completion = std::function<void(std::optional<Bytes> data, std::optional<HttpUrlResponse> response,
                                          std::optional<Error> error)>;

    uint64_t taskIdentifier() const { return identifier_; }
    const UrlRequest& originalRequest() const { return request_; }
    State state() const;

    void resume();
    void cancel();

    // Set once the task has completed.
    std::optional<HttpUrlResponse> response() const;
    std::optional<Error> error() const;

private:
    friend class UrlSession;
    UrlSessionDataTask(std::shared_ptr<UrlSession> session, UrlRequest request, Completion completion,
                       uint64_t identifier);
    void start(bool cancelled);

    std::shared_ptr<UrlSession> session_;  // a session lives as long as its tasks
    UrlRequest request_;
    Completion completion_;
    uint64_t identifier_ = 0;

    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    std::shared_ptr<HttpTransfer> transfer_;  // while running
    std::optional<HttpUrlResponse> response_;
    std::optional<Error> error_;
};

}  // namespace ovp
