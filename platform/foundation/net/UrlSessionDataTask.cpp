// NSURLSessionDataTask (see UrlSessionDataTask.h).
#include "platform/foundation/net/UrlSessionDataTask.h"

#include "platform/foundation/net/HttpTransfer.h"
#include "platform/foundation/net/UrlSession.h"

namespace ovp {

// Runs one request as a small state machine around an HttpTransfer. resume, and cancel on a task
// not yet started, go through start, which leaves Suspended once, builds the transfer and hands it
// to the session. The transfer's callback later stores the reply or the error, sets Completed and
// calls the completion. mutex_ guards the state, the transfer and the results, and is released
// before the completion runs, so the completion may query its own task.
UrlSessionDataTask::UrlSessionDataTask(std::shared_ptr<UrlSession> session, UrlRequest request, Completion completion,
                                       uint64_t identifier)
    : session_(std::move(session)), request_(std::move(request)), completion_(std::move(completion)),
      identifier_(identifier) {}

UrlSessionDataTask::State UrlSessionDataTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<HttpUrlResponse> UrlSessionDataTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

std::optional<Error> UrlSessionDataTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void UrlSessionDataTask::resume() { start(false); }

void UrlSessionDataTask::cancel() {
    std::shared_ptr<HttpTransfer> running;
    {
        std::lock_guard lock(mutex_);
        // A task that is already canceling or completed falls through to start, which turns it
        // away, so a second cancel changes nothing.
        if (state_ == State::Running && transfer_) {
            state_ = State::Canceling;
            running = transfer_;
        }
    }
    if (running) {
        running->requestCancel();
        session_->wake();
        return;
    }
    // A suspended task completes as cancelled, on the delegate queue like any other.
    start(true);
}

void UrlSessionDataTask::start(bool cancelled) {
    std::shared_ptr<HttpTransfer> transfer;
    {
        std::lock_guard lock(mutex_);
        // Only the first start gets past here: a second resume, or a resume after cancel, finds
        // another state.
        if (state_ != State::Suspended || transfer_) return;
        state_ = cancelled ? State::Canceling : State::Running;
        // The transfer holds the task until it completes; the task holds the session.
        auto self = shared_from_this();
        transfer = std::make_shared<HttpTransfer>(
            request_, session_->configuration(), [self](Result<UrlReply> outcome) {
                Completion completion;
                std::optional<Bytes> data;
                std::optional<HttpUrlResponse> response;
                std::optional<Error> error;
                if (outcome) {
                    response = outcome->response;
                    data = std::move(outcome->data);
                } else {
                    error = outcome.error();
                }
                {
                    std::lock_guard lock(self->mutex_);
                    self->state_ = State::Completed;
                    self->response_ = response;
                    self->error_ = error;
                    // Breaks the ownership cycle of task, transfer and callback, which would
                    // otherwise keep all three alive.
                    self->transfer_.reset();
                    completion = std::move(self->completion_);
                    self->completion_ = nullptr;
                }
                if (completion) completion(std::move(data), std::move(response), std::move(error));
            });
        if (cancelled) transfer->requestCancel();
        transfer_ = transfer;
    }
    // Sent after unlocking, because the transfer's callback takes mutex_ itself.
    session_->send(std::move(transfer));
}

}  // namespace ovp
