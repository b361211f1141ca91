// ThreadPool: a few worker threads behind the background dispatch queues. Work of a
// higher priority is taken first; work of one priority starts in the order submitted
// and may run concurrently.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ovp {

class ThreadPool {
public:
    using Block = std::function<void()>;
    static constexpr int kPriorities = 2;  // 0 = default, 1 = high

    explicit ThreadPool(size_t threadCount);
    // Runs what is still queued, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void submit(int priority, Block block);
    // Blocks until nothing is queued or running.
    void waitUntilIdle();
    // True on one of this pool's workers.
    bool isWorkerThread() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wakeup_;
    std::condition_variable idle_;
    std::deque<Block> queues_[kPriorities];
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace ovp
