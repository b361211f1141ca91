// NSURLSession on libcurl (see UrlSession.h).
#include "platform/foundation/net/UrlSession.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/foundation/net/HttpTransfer.h"
#include "platform/foundation/net/HttpTransferLoop.h"
#include "platform/foundation/net/UrlError.h"

namespace ovp {

// The delegate queue: a thread that runs the session's transfer loop while there is work.
struct UrlSession::Worker {
    // Runs a session's transfers on one background thread that lasts while there is work, and
    // offers a blocking form that drives a loop of its own on the calling thread. A sent transfer
    // goes into the Worker's loop, and a thread is started if none is running; that thread runs
    // rounds until the loop is idle. The thread holds its own reference to the Worker, which can
    // therefore outlive the session.
    HttpTransferLoop loop;
    std::mutex mutex;
    std::thread thread;
    std::thread::id threadId;
    bool running = false;

    ~Worker() {
        if (!thread.joinable()) return;
        // The thread itself may drop the last reference as it ends.
        if (thread.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself, and destroying a std::thread that is still joinable
            // ends the process, so it is detached.
            thread.detach();
        } else {
            thread.join();
        }
    }

    static void run(std::shared_ptr<Worker> worker) {
        while (true) {
            // Runs without the mutex because completions are called from here, and they may call
            // send() or isDelegateQueueThread(), which lock it.
            worker->loop.runOnce(std::chrono::milliseconds(1000));
            std::lock_guard lock(worker->mutex);
            if (worker->loop.idle()) {
                worker->running = false;
                return;
            }
        }
    }
};

UrlSession::UrlSession(const UrlSessionConfiguration& configuration)
    : configuration_(configuration), worker_(std::make_shared<Worker>()) {}

UrlSession::~UrlSession() = default;

std::shared_ptr<UrlSession> UrlSession::sharedSession() {
    // Never destroyed: tasks may still finish while the process exits.
    static auto* shared = new std::shared_ptr<UrlSession>(
        sessionWithConfiguration(UrlSessionConfiguration::defaultSessionConfiguration()));
    return *shared;
}

std::shared_ptr<UrlSession> UrlSession::sessionWithConfiguration(const UrlSessionConfiguration& configuration) {
    // The constructor is private and so out of reach of std::make_shared.
    return std::shared_ptr<UrlSession>(new UrlSession(configuration));
}

std::shared_ptr<UrlSessionDataTask> UrlSession::dataTaskWithRequest(const UrlRequest& request,
                                                                    Completion completion) {
    return std::shared_ptr<UrlSessionDataTask>(
        new UrlSessionDataTask(shared_from_this(), request, std::move(completion), nextIdentifier_++));
}

std::shared_ptr<UrlSessionDataTask> UrlSession::dataTaskWithURL(const Url& url, Completion completion) {
    return dataTaskWithRequest(UrlRequest(url), std::move(completion));
}

bool UrlSession::isDelegateQueueThread() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->running && worker_->threadId == std::this_thread::get_id();
}

void UrlSession::send(std::shared_ptr<HttpTransfer> transfer) {
    // Added before the mutex is taken: either the running thread sees the transfer in its idle
    // check and goes on, or it has already cleared running and a new thread is started below.
    worker_->loop.add(std::move(transfer));
    std::lock_guard lock(worker_->mutex);
    // Once running is false, the old thread has released this mutex for good, so joining it with
    // the lock held cannot deadlock.
    if (worker_->running) return;
    // The previous thread has said it is done and is returning; collect it first.
    if (worker_->thread.joinable()) worker_->thread.join();
    worker_->running = true;
    worker_->thread = std::thread(&Worker::run, worker_);
    // Stored before the mutex is released, so a completion on the new thread that asks
    // isDelegateQueueThread() waits until the id is there.
    worker_->threadId = worker_->thread.get_id();
}

void UrlSession::wake() { worker_->loop.wake(); }

Result<UrlReply> UrlSession::sendSynchronousRequest(const UrlRequest& request,
                                                    const UrlSessionConfiguration& configuration) {
    // Declared before the loop and so destroyed after it: a completion run by the loop's
    // destructor still has a place to write.
    std::optional<Result<UrlReply>> outcome;
    HttpTransferLoop loop;
    loop.add(std::make_shared<HttpTransfer>(request, configuration,
                                            [&outcome](Result<UrlReply> result) { outcome = std::move(result); }));
    while (loop.runOnce(std::chrono::milliseconds(1000))) {
    }
    if (!outcome) return Error(kURLErrorDomain, -1, "The request failed: " + request.URL().absoluteString());
    return std::move(*outcome);
}

}  // namespace ovp
