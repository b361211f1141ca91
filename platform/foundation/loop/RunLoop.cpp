// The main run loop: one ordered list of pending blocks and timers, run on the thread
// that runs the loop, with an injectable clock.
#include "platform/foundation/loop/RunLoop.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RealClock.h"

namespace ovp {

// Keeps posted blocks and timers in one map sorted by due time and then sequence number, and runs
// them on the thread that calls a run method. Posting stores an entry under mutex_, bumps
// generation_ and wakes a sleeping loop. runPass takes entries off one at a time and calls them
// with the lock released; runUntilIdle repeats passes, and runWaiting adds sleeping, a deadline, a
// condition and stop(). Callbacks run outside the lock because they may call back into the loop,
// and mutex_ is not recursive.
RunLoop& RunLoop::main() {
    // Never destroyed: background threads may still post while the process exits.
    static RunLoop* const loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : clock_(std::make_shared<RealClock>()), mainThread_(std::this_thread::get_id()) {}

// nextSequence_ is not rewound, so when a block resets the loop during a pass, work posted
// afterwards still lies beyond that pass's limit.
void RunLoop::reset(std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<RealClock>();
    std::map<Key, Entry> dropped;
    std::vector<std::shared_ptr<Timer::Block>> droppedBlocks;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(pending_);
        for (auto& [key, entry] : dropped) {
            if (auto* timer = std::get_if<std::shared_ptr<Timer>>(&entry)) {
                (*timer)->valid_ = false;
                (*timer)->scheduled_ = false;
                // A caller may still hold the timer, so its block is taken out here instead of
                // living on as long as the timer does.
                droppedBlocks.push_back(std::move((*timer)->block_));
            }
        }
        clock_ = std::move(clock);
        stopRequested_ = false;
        ++generation_;
    }
    wakeup_.notify_all();
    // `dropped` and the blocks go away here, outside the lock: what they capture may post.
}

std::shared_ptr<Clock> RunLoop::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

double RunLoop::now() const { return secondsFromDuration(clock()->now()); }

void RunLoop::performAfterDelay(double seconds, Block block) { post(durationFromSeconds(seconds), std::move(block)); }

void RunLoop::post(Nanoseconds delay, Block block) {
    {
        std::lock_guard lock(mutex_);
        // The sequence makes the key unique: two posts due at the same nanosecond both stay in the
        // map.
        Key key{clock_->now() + delay, nextSequence_++};
        pending_.emplace(key, std::move(block));
        ++generation_;
    }
    wakeup_.notify_all();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Block block) {
    auto timer = std::make_shared<Timer>(Timer::Private{}, *this, durationFromSeconds(interval), repeats,
                                         std::move(block));
    {
        std::lock_guard lock(mutex_);
        armTimer(timer, clock_->now() + timer->interval_);
        ++generation_;
    }
    wakeup_.notify_all();
    return timer;
}

// Stores the key in the timer as well as in the map, because invalidateTimer finds the entry by
// exactly this pair.
void RunLoop::armTimer(const std::shared_ptr<Timer>& timer, Nanoseconds fireTime) {
    timer->fireTime_ = fireTime;
    timer->sequence_ = nextSequence_++;
    timer->scheduled_ = true;
    pending_.emplace(Key{fireTime, timer->sequence_}, timer);
}

void RunLoop::invalidateTimer(Timer& timer) {
    // Takes over the map's reference to the timer. If that were the last one, erasing the entry
    // would destroy the timer while the lines below still use it.
    std::optional<Entry> removed;
    std::shared_ptr<Timer::Block> block;
    {
        std::lock_guard lock(mutex_);
        timer.valid_ = false;
        // False while the timer's own block runs, since runPass has already taken the entry out;
        // the cleared valid_ then prevents re-arming.
        if (timer.scheduled_) {
            auto found = pending_.find(Key{timer.fireTime_, timer.sequence_});
            if (found != pending_.end()) {
                removed = std::move(found->second);
                pending_.erase(found);
            }
            timer.scheduled_ = false;
        }
        block = std::move(timer.block_);
    }
    // The block (and perhaps the timer itself) is released here, outside the lock.
}

bool RunLoop::timerIsValid(const Timer& timer) const {
    std::lock_guard lock(mutex_);
    return timer.valid_;
}

size_t RunLoop::runPass() {
    Nanoseconds passTime;
    uint64_t passLimit;
    {
        std::lock_guard lock(mutex_);
        // Both limits are fixed once per pass, so a timer that comes due while a block runs waits
        // for the next pass.
        passTime = clock_->now();
        passLimit = nextSequence_;
    }
    size_t count = 0;
    for (;;) {
        Block block;
        std::shared_ptr<Timer> timer;
        std::shared_ptr<Timer::Block> timerBlock;
        {
            std::unique_lock lock(mutex_);
            // Work posted during this pass is due no earlier than the pass began and
            // carries a later sequence, so what this pass runs is a prefix of the list.
            auto first = pending_.begin();
            if (first == pending_.end() || first->first.due > passTime || first->first.sequence >= passLimit) break;
            Entry entry = std::move(first->second);
            pending_.erase(first);
            if (auto* posted = std::get_if<Block>(&entry)) {
                block = std::move(*posted);
            } else {
                timer = std::move(std::get<std::shared_ptr<Timer>>(entry));
                // The timer is out of the map while its block runs, so a nested run of the loop
                // cannot fire it again.
                timer->scheduled_ = false;
                timerBlock = timer->block_;
                if (!timer->valid_ || !timerBlock) continue;
            }
        }
        ++count;
        if (!timer) {
            if (block) block();
            continue;
        }
        // After the firing (even one that throws): re-arm a repeating timer, retire a
        // one-shot one.
        struct AfterFiring {
            RunLoop& loop;
            const std::shared_ptr<Timer>& timer;
            ~AfterFiring() {
                // Declared before the lock so that it is destroyed after it, with the mutex
                // already released.
                std::shared_ptr<Timer::Block> retired;
                std::lock_guard lock(loop.mutex_);
                if (!timer->valid_ || timer->scheduled_) return;
                if (!timer->repeats_) {
                    timer->valid_ = false;
                    retired = std::move(timer->block_);
                    return;
                }
                // Missed firings (a late real clock) are skipped, as Foundation does.
                Nanoseconds now = loop.clock_->now();
                Nanoseconds next = timer->fireTime_ + timer->interval_;
                if (next <= now) {
                    // Keeps to the original grid and lands strictly after now. With fireTime_ 1.0
                    // s, interval 0.5 s and now 2.2 s, missed is 2 and next is 1.0 + 0.5 * 3 = 2.5
                    // s. The interval cannot be zero here, because Timer raises a repeating one to
                    // kShortestRepeat.
                    auto missed = (now - timer->fireTime_) / timer->interval_;
                    next = timer->fireTime_ + timer->interval_ * (missed + 1);
                }
                loop.armTimer(timer, next);
                ++loop.generation_;
            }
        } afterFiring{*this, timer};
        if (*timerBlock) (*timerBlock)(*timer);
    }
    return count;
}

// Needs repeated passes because work posted by one pass runs in the next. Blocks that keep posting
// with zero delay keep this from returning.
size_t RunLoop::runUntilIdle() {
    becomeMainThread();
    size_t total = 0;
    while (size_t ran = runPass()) total += ran;
    return total;
}

// Alternates between draining due work and sleeping. The deadline is in real time, while due times
// are on the loop's own clock. The condition and a stop request are looked at only after a drain,
// not between blocks.
size_t RunLoop::runWaiting(Nanoseconds realDuration, const std::function<bool()>* condition, bool* satisfied) {
    becomeMainThread();
    using Steady = std::chrono::steady_clock;
    const bool forever = realDuration == Nanoseconds::max();
    const Steady::time_point deadline =
        forever ? Steady::time_point::max() : Steady::now() + std::chrono::duration_cast<Steady::duration>(realDuration);
    size_t count = 0;
    for (;;) {
        count += runUntilIdle();
        if (condition && (*condition)()) {
            *satisfied = true;
            return count;
        }
        std::unique_lock lock(mutex_);
        if (stopRequested_) {
            // Consumed here, so with nested runs one stop() ends only the run that sees it first.
            stopRequested_ = false;
            return count;
        }
        const auto realNow = Steady::now();
        if (realNow >= deadline) return count;
        auto wakeAt = deadline;
        if (!pending_.empty()) {
            const Nanoseconds clockNow = clock_->now();
            const Nanoseconds due = pending_.begin()->first.due;
            if (due <= clockNow) continue;  // came due since the last pass
            if (!clock_->isManual()) {
                auto untilDue = std::chrono::duration_cast<Steady::duration>(due - clockNow);
                // Compares the remaining time instead of adding first, so the sleep ends at the
                // earlier of the deadline and the next due time.
                if (deadline - realNow > untilDue) wakeAt = realNow + untilDue;
            }
        }
        // Read under the same lock as the checks above, which wait releases only once asleep, so a
        // post in between cannot be missed.
        const uint64_t generation = generation_;
        auto woken = [&] { return generation_ != generation || stopRequested_; };
        if (wakeAt == Steady::time_point::max()) {
            wakeup_.wait(lock, woken);
        } else {
            wakeup_.wait_until(lock, wakeAt, woken);
        }
    }
}

size_t RunLoop::runFor(double seconds) { return runWaiting(durationFromSeconds(seconds), nullptr, nullptr); }

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    bool satisfied = false;
    runWaiting(durationFromSeconds(timeoutSeconds), &condition, &satisfied);
    // After a timeout or a stop the condition is asked once more.
    return satisfied || condition();
}

size_t RunLoop::run() { return runWaiting(Nanoseconds::max(), nullptr, nullptr); }

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    wakeup_.notify_all();
}

// From time 0 with a 0.2 s repeating timer, advance(0.5) stops at 0.2 and 0.4 and then sets the
// clock to 0.5.
size_t RunLoop::advance(double seconds) {
    auto manual = std::dynamic_pointer_cast<ManualClock>(clock());
    if (!manual) return runFor(seconds);
    const Nanoseconds target = manual->now() + durationFromSeconds(seconds);
    size_t count = runUntilIdle();
    for (;;) {
        Nanoseconds next;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) break;
            // Read afresh on each round, because the work just run may have added an earlier due
            // time.
            next = pending_.begin()->first.due;
        }
        if (next > target) break;
        manual->setNow(next);
        count += runUntilIdle();
    }
    manual->setNow(target);
    return count + runUntilIdle();
}

// Each run method passes through here, so isMainThread follows whichever thread ran the loop last.
void RunLoop::becomeMainThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool RunLoop::isMainThread() const {
    std::lock_guard lock(mutex_);
    return mainThread_ == std::this_thread::get_id();
}

}  // namespace ovp
