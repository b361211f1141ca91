// A small fixed pool of worker threads with two priority levels.
#include "platform/foundation/loop/ThreadPool.h"

#include <algorithm>

namespace ovp {

// Starts a fixed set of threads, at least one, that take blocks from one queue per priority.
// submit appends under mutex_ and wakes one worker; work() takes the oldest block of the highest
// non-empty priority and runs it unlocked. running_ covers blocks already taken off a queue, so
// waitUntilIdle can tell idle from merely empty.
ThreadPool::ThreadPool(size_t threadCount) {
    threadCount = std::max<size_t>(threadCount, 1);
    workers_.reserve(threadCount);
    for (size_t i = 0; i < threadCount; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wakeup_.notify_all();
    for (auto& worker : workers_) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();  // destroyed from its own block: it cannot join itself
        } else {
            worker.join();
        }
    }
}

void ThreadPool::submit(int priority, Block block) {
    // Out-of-range priorities go to the nearest queue: 5 becomes 1, -1 becomes 0.
    priority = std::clamp(priority, 0, kPriorities - 1);
    {
        std::lock_guard lock(mutex_);
        queues_[priority].push_back(std::move(block));
    }
    wakeup_.notify_one();
}

// Not to be called from a block of this pool: running_ counts that block, so the wait would never
// end.
void ThreadPool::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] {
        return running_ == 0 && std::all_of(std::begin(queues_), std::end(queues_), [](const auto& q) { return q.empty(); });
    });
}

bool ThreadPool::isWorkerThread() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(workers_.begin(), workers_.end(), [&](const std::thread& worker) { return worker.get_id() == self; });
}

void ThreadPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        std::deque<Block>* queue = nullptr;
        for (int priority = kPriorities - 1; priority >= 0 && !queue; --priority) {
            if (!queues_[priority].empty()) queue = &queues_[priority];
        }
        if (!queue) {
            // Checked only once both queues are empty, which is how the destructor gets queued
            // work finished first.
            if (stopping_) return;
            wakeup_.wait(lock);
            continue;
        }
        Block block = std::move(queue->front());
        queue->pop_front();
        // Raised under the same lock as the pop, so no waiter sees the block as neither queued nor
        // running.
        ++running_;
        lock.unlock();
        if (block) block();
        block = nullptr;  // what the block captured goes away outside the lock
        lock.lock();
        --running_;
        idle_.notify_all();
    }
}

}  // namespace ovp
