// OvPNotificationQueue: a page's queue of Darwin notification names waiting to be posted and
// its one-shot timer. Each queueing appends a name once (the first queueing fixes the order)
// and restarts a 0.5-second timer on the main run loop, so a burst of changes posts every
// distinct name once, 0.5 seconds after the last change, in queue order, and then empties the
// queue. The timer's block holds the queue's state and the owner handed in (the page), so names
// queued by a page that closes meanwhile are still posted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/loop/Timer.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPNotificationQueue {
public:
    static constexpr double kPostingDelay = 0.5;

    OvPNotificationQueue();

    // queueNotificationIfNecessary: a null or empty name does nothing.
    void queueNotificationIfNecessary(const std::optional<std::string>& name,
                                      const std::shared_ptr<void>& owner = nullptr);
    // queueNotificationFromArrayIfNecessary: the names become a set and nothing is queued; no
    // caller of the library uses it, and posting them is not what the operation was made for.
    void queueNotificationFromArrayIfNecessary(const Array& names);

    // The names waiting, in posting order; nothing when none are pending.
    const std::optional<std::vector<std::string>>& pendingNames() const { return state_->names; }
    // The pending timer, or null.
    std::shared_ptr<Timer> timer() const { return state_->timer; }

private:
    struct State {
        std::optional<std::vector<std::string>> names;
        std::shared_ptr<Timer> timer;
    };
    std::shared_ptr<State> state_;
};

}  // namespace ovp
