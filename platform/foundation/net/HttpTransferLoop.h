// HttpTransferLoop: runs HttpTransfers side by side on one libcurl multi handle, so one
// thread moves every request of a session (connections are kept and reused between
// requests). The thread that calls runOnce also runs the completions. Transfers may be
// added and woken from any thread.
//
// Used by UrlSession; not a public interface.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/net/HttpTransfer.h"

namespace ovp {

class HttpTransferLoop {
public:
    HttpTransferLoop();
    // Transfers still running are cancelled and completed.
    ~HttpTransferLoop();
    HttpTransferLoop(const HttpTransferLoop&) = delete;
    HttpTransferLoop& operator=(const HttpTransferLoop&) = delete;

    // Thread-safe.
    void add(std::shared_ptr<HttpTransfer> transfer);
    // Thread-safe: makes a waiting runOnce look at the transfers again (after a cancel).
    void wake();

    // Starts the transfers added since the last round, moves data, completes finished
    // transfers, then waits up to maxWait for traffic. False when nothing is left to do
    // (no transfer running or waiting to start).
    bool runOnce(std::chrono::milliseconds maxWait);

    // Whether no transfer runs or waits to start. Thread-safe.
    bool idle() const;

private:
    void finish(const std::shared_ptr<HttpTransfer>& transfer);

    void* multi_ = nullptr;  // CURLM*
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<HttpTransfer>> pending_;  // guarded by mutex_
    size_t activeCount_ = 0;                               // guarded by mutex_
    std::vector<std::shared_ptr<HttpTransfer>> active_;    // loop thread only
};

}  // namespace ovp
