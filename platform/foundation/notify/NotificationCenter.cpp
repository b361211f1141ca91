// The in-process notification center.
#include "platform/foundation/notify/NotificationCenter.h"

#include <algorithm>

namespace ovp {

// Keeps registrations in one mutex-guarded vector and delivers each post in two steps: it copies
// the matching entries under the lock, then calls them with the lock released. Shared pointers
// keep an entry alive for a running post after it has left the vector, and its removed flag tells
// that post to skip it. The default center is never deleted, so it stays usable while the process
// exits.
NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* const center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, const void* sender, Callback callback) {
    auto registration = std::make_shared<Registration>(
        Registration{observer, std::move(name), sender, std::move(callback)});
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

void NotificationCenter::removeObserver(const void* observer) {
    std::vector<std::shared_ptr<Registration>> removed;  // released outside the lock
    std::lock_guard lock(mutex_);
    auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                      [&](const auto& registration) { return registration->observer != observer; });
    // A post under way may still hold these entries, so they are flagged under the lock, and
    // before the next line moves the pointers out of the vector.
    for (auto it = kept; it != registrations_.end(); ++it) (*it)->removed = true;
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(registrations_.end()));
    registrations_.erase(kept, registrations_.end());
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* sender) {
    // Declared before the lock, so it is destroyed after the unlock: objects captured by a
    // callback may use the center from their destructors without a deadlock.
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard lock(mutex_);
    auto kept = std::stable_partition(registrations_.begin(), registrations_.end(), [&](const auto& registration) {
        return !(registration->observer == observer && registration->name == name &&
                 (!sender || registration->sender == sender));
    });
    for (auto it = kept; it != registrations_.end(); ++it) (*it)->removed = true;
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(registrations_.end()));
    registrations_.erase(kept, registrations_.end());
}

void NotificationCenter::postNotificationName(const std::string& name, const void* sender) {
    postNotification(Notification{name, sender});
}

void NotificationCenter::postNotification(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration->name == notification.name &&
                (!registration->sender || registration->sender == notification.object)) {
                matching.push_back(registration);
            }
        }
    }
    for (const auto& registration : matching) {
        // Asked right before each call, so a callback that removes a later observer in the same
        // post keeps that one from running.
        if (isRemoved(*registration)) continue;
        if (registration->callback) registration->callback(notification);
    }
}

bool NotificationCenter::isRemoved(const Registration& registration) const {
    std::lock_guard lock(mutex_);
    return registration.removed;
}

}  // namespace ovp
