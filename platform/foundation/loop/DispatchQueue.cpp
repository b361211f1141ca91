// The main queue on the main run loop, and the global queues on one thread pool.
#include "platform/foundation/loop/DispatchQueue.h"

#include <algorithm>
#include <thread>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/loop/ThreadPool.h"

namespace ovp {

namespace {
ThreadPool& backgroundPool() {
    // Never destroyed: a pool joined during exit could wait on work that never ends
    // (a download), and blocks still queued then would touch objects already gone.
    static ThreadPool* const pool =
        new ThreadPool(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4));
    return *pool;
}
}  // namespace

DispatchQueue::DispatchQueue(std::string label, bool isMainQueue, int priority)
    : label_(std::move(label)), main_(isMainQueue), priority_(priority) {}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* const queue = new DispatchQueue("com.apple.main-thread", true, 0);
    return *queue;
}

DispatchQueue& DispatchQueue::global(QueuePriority priority) {
    static DispatchQueue* const defaultQueue = new DispatchQueue("com.apple.root.default-qos", false, 0);
    static DispatchQueue* const highQueue = new DispatchQueue("com.apple.root.user-initiated-qos", false, 1);
    return priority == QueuePriority::High ? *highQueue : *defaultQueue;
}

void DispatchQueue::async(Block block) {
    if (main_) {
        RunLoop::main().performOnNextTurn(std::move(block));
    } else {
        backgroundPool().submit(priority_, std::move(block));
    }
}

void DispatchQueue::after(double seconds, Block block) {
    if (main_) {
        RunLoop::main().performAfterDelay(seconds, std::move(block));
        return;
    }
    int priority = priority_;
    RunLoop::main().performAfterDelay(seconds, [priority, block = std::move(block)]() mutable {
        backgroundPool().submit(priority, std::move(block));
    });
}

bool DispatchQueue::isCurrent() const {
    return main_ ? RunLoop::main().isMainThread() : backgroundPool().isWorkerThread();
}

void DispatchQueue::waitForBackgroundWork() { backgroundPool().waitUntilIdle(); }

}  // namespace ovp
