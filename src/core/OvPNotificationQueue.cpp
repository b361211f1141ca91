// OvPNotificationQueue: the debounced Darwin notification queue (see the header).
#include "src/core/OvPNotificationQueue.h"

#include <algorithm>
#include <set>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/loop/RunLoop.h"

namespace ovp {

// Gathers notification names and posts them in one batch after a quiet spell. Each queued name
// restarts a single timer, so a steady run of calls keeps postponing the batch. The list and timer
// sit in shared state that the callback also holds, so a pending batch survives the queue object.
OvPNotificationQueue::OvPNotificationQueue() : state_(std::make_shared<State>()) {}

void OvPNotificationQueue::queueNotificationIfNecessary(const std::optional<std::string>& name,
                                                        const std::shared_ptr<void>& owner) {
    if (!name || name->empty()) return;
    auto& names = state_->names;
    if (!names) names.emplace();
    if (std::find(names->begin(), names->end(), *name) == names->end()) names->push_back(*name);
    if (state_->timer) {
        state_->timer->invalidate();
        state_->timer.reset();
    }
    // Capturing the owner keeps it alive until this timer is finished or replaced.
    state_->timer = RunLoop::main().scheduleTimer(kPostingDelay, false, [state = state_, owner](Timer&) {
        // The list is taken out and cleared before posting, so a name queued meanwhile starts a
        // fresh batch.
        auto posting = std::move(state->names);
        state->names.reset();
        state->timer.reset();
        if (!posting) return;
        for (const auto& queued : *posting) {
            CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), queued, nullptr,
                                                 nullptr, true);
        }
    });
}

void OvPNotificationQueue::queueNotificationFromArrayIfNecessary(const Array& names) {
    std::set<std::string> unique;
    for (const auto& name : names) {
        if (const std::string* text = name.asString()) unique.insert(*text);
    }
    (void)unique;
}

}  // namespace ovp
