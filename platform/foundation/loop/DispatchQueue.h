// DispatchQueue: the main queue and the global background queues.
//
// The main queue runs its blocks on the main run loop (RunLoop::main()), in the order
// posted, so blocks handed over from background work reach the main thread in order;
// `after` runs a block there once the loop's clock has moved on by the delay (stepped
// by tests on a manual clock). The global queues, one per priority, share a small pool
// of worker threads; their blocks start in the order submitted (high priority first)
// and may run concurrently.
#pragma once

#include <functional>
#include <string>

namespace ovp {

// The priorities of dispatch_get_global_queue that the library uses.
enum class QueuePriority { Default, High };

class DispatchQueue {
public:
    using Block = std::function<void()>;

    static DispatchQueue& main();
    static DispatchQueue& global(QueuePriority priority = QueuePriority::Default);

    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // dispatch_async: runs the block later, never inside this call. Safe from any thread.
    void async(Block block);
    // dispatch_after: runs the block `seconds` from now on the main run loop's clock.
    // For a global queue, the block is handed to the queue when the delay has passed
    // on the main run loop, so the main loop must be running.
    void after(double seconds, Block block);

    const std::string& label() const { return label_; }
    bool isMain() const { return main_; }
    // True when the calling thread is the one this queue runs on (for a global queue:
    // any of the background workers).
    bool isCurrent() const;

    // Blocks until the global queues have nothing queued or running. Hosts call it
    // before they exit and tests before they look at background work's results; what
    // that work posted to the main queue then still waits for the main run loop.
    static void waitForBackgroundWork();

private:
    DispatchQueue(std::string label, bool isMainQueue, int priority);

    std::string label_;
    bool main_;
    int priority_;
};

}  // namespace ovp
