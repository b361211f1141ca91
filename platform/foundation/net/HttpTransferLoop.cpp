// The libcurl multi loop of the HTTP session (see HttpTransferLoop.h).
#include "platform/foundation/net/HttpTransferLoop.h"

#include <algorithm>

#include "platform/foundation/net/UrlError.h"
#include "platform/foundation/net/CurlLibrary.h"

namespace ovp {
namespace {

CURLM* multiOf(void* handle) { return static_cast<CURLM*>(handle); }

}  // namespace

HttpTransferLoop::HttpTransferLoop() {
    // The first transfer's begin() runs curl_global_init; a multi handle needs it too.
    static const bool initialised = [] { return curlApi().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
    // May be null on failure; runOnce() then fails each transfer it takes up.
    multi_ = curlApi().curl_multi_init();
}

// Completes whatever is queued or running as cancelled, so no caller is left waiting. Easy handles
// leave the multi handle before it is cleaned up, and completions run without the lock.
HttpTransferLoop::~HttpTransferLoop() {
    std::vector<std::shared_ptr<HttpTransfer>> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(pending_);
    }
    for (auto& transfer : active_) {
        curlApi().curl_multi_remove_handle(multiOf(multi_), static_cast<CURL*>(transfer->handle()));
        left.push_back(transfer);
    }
    active_.clear();
    for (auto& transfer : left) {
        transfer->fail(Error(kURLErrorDomain, NSURLErrorCancelled, "Cancelled: the session went away"));
        transfer->complete();
    }
    if (multi_) curlApi().curl_multi_cleanup(multiOf(multi_));
}

void HttpTransferLoop::add(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(transfer));
    }
    // Wakes the loop only after the transfer is queued, so the round that follows finds it.
    wake();
}

void HttpTransferLoop::wake() {
    // The one multi call that other threads may make while the loop is working or waiting.
    if (multi_) curlApi().curl_multi_wakeup(multiOf(multi_));
}

// activeCount_ covers a transfer from leaving pending_ until its completion has returned, so this
// is not true while a completion is still running.
bool HttpTransferLoop::idle() const {
    std::lock_guard lock(mutex_);
    return pending_.empty() && activeCount_ == 0;
}

void HttpTransferLoop::finish(const std::shared_ptr<HttpTransfer>& transfer) {
    transfer->complete();
}

// One round: start queued transfers, let libcurl work, collect finished, cancelled and expired
// ones, run their completions, then wait for up to maxWait. Returns false when nothing is left to
// do. Only one thread at a time may run it, as active_ is used without the lock.
bool HttpTransferLoop::runOnce(std::chrono::milliseconds maxWait) {
    std::vector<std::shared_ptr<HttpTransfer>> starting;
    {
        std::lock_guard lock(mutex_);
        starting.swap(pending_);
        // Raised under the same lock as the swap, so idle() cannot see a moment when the transfers
        // are in neither count.
        activeCount_ += starting.size();
    }
    std::vector<std::shared_ptr<HttpTransfer>> done;
    for (auto& transfer : starting) {
        if (!multi_) {
            transfer->fail(Error(kURLErrorDomain, NSURLErrorUnknown, "The HTTP session could not start"));
            done.push_back(transfer);
        } else if (transfer->cancelRequested()) {
            transfer->fail(Error(kURLErrorDomain, NSURLErrorCancelled, "Cancelled"));
            done.push_back(transfer);
        } else if (auto error = transfer->begin()) {
            transfer->fail(std::move(*error));
            done.push_back(transfer);
        } else {
            curlApi().curl_multi_add_handle(multiOf(multi_), static_cast<CURL*>(transfer->handle()));
            active_.push_back(transfer);
        }
    }

    if (!active_.empty()) {
        int running = 0;
        curlApi().curl_multi_perform(multiOf(multi_), &running);
        int queued = 0;
        while (CURLMsg* message = curlApi().curl_multi_info_read(multiOf(multi_), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* handle = message->easy_handle;
            // Copied out because removing the handle below makes the message invalid.
            CURLcode code = message->data.result;
            auto found = std::find_if(active_.begin(), active_.end(),
                                      [&](const auto& transfer) { return transfer->handle() == handle; });
            // A finished handle must be taken out and added again to run another hop.
            curlApi().curl_multi_remove_handle(multiOf(multi_), handle);
            if (found == active_.end()) continue;
            // A copy, since erasing the entry would destroy the pointer that found refers to.
            auto transfer = *found;
            if (transfer->hopFinished(code)) {
                curlApi().curl_multi_add_handle(multiOf(multi_), handle);
            } else {
                active_.erase(found);
                done.push_back(transfer);
            }
        }
        // Cancellations and timeouts the loop itself notices.
        auto now = HttpTransfer::Clock::now();
        for (auto it = active_.begin(); it != active_.end();) {
            auto& transfer = *it;
            std::optional<Error> error;
            if (transfer->cancelRequested()) {
                error = Error(kURLErrorDomain, NSURLErrorCancelled, "Cancelled");
            } else {
                // The idle timeout is enforced here; libcurl is given only the connection and
                // overall limits.
                error = transfer->expired(now);
            }
            if (!error) {
                ++it;
                continue;
            }
            curlApi().curl_multi_remove_handle(multiOf(multi_), static_cast<CURL*>(transfer->handle()));
            transfer->fail(std::move(*error));
            // transfer refers to the element in active_, so it is copied before the erase.
            done.push_back(transfer);
            it = active_.erase(it);
        }
    }

    // Run after the walks over active_ and without the lock, so a completion may call add().
    for (auto& transfer : done) finish(transfer);
    {
        std::lock_guard lock(mutex_);
        activeCount_ -= done.size();
    }
    // Releases finished transfers now instead of holding them through the wait below.
    done.clear();

    bool work;
    {
        std::lock_guard lock(mutex_);
        work = !pending_.empty() || !active_.empty();
    }
    if (!work) return false;

    bool hasPending;
    {
        std::lock_guard lock(mutex_);
        hasPending = !pending_.empty();
    }
    // Newly queued transfers skip the wait and start in the next round. One added after this check
    // still ends the poll early, through wake().
    if (!hasPending && !active_.empty()) {
        auto wait = maxWait;
        long curlWait = -1;
        curlApi().curl_multi_timeout(multiOf(multi_), &curlWait);
        // -1 means libcurl has no timer of its own.
        if (curlWait >= 0) wait = std::min(wait, std::chrono::milliseconds(curlWait));
        auto now = HttpTransfer::Clock::now();
        for (const auto& transfer : active_) {
            auto untilDeadline = std::chrono::duration_cast<std::chrono::milliseconds>(transfer->deadline() - now);
            // The cast drops part of a millisecond, so one is added to avoid waking just before
            // the deadline: 50.7 ms left gives a wait of 51. A deadline already passed gives 0.
            wait = std::min(wait, std::max(untilDeadline + std::chrono::milliseconds(1), std::chrono::milliseconds(0)));
        }
        curlApi().curl_multi_poll(multiOf(multi_), nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    return true;
}

}  // namespace ovp
