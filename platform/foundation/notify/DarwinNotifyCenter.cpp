// The Darwin notify center of this process: posts go to every observing process of the
// device root; this process's observers are served on the main run loop.
#include "platform/foundation/notify/DarwinNotifyCenter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/notify/DarwinListener.h"
#include "platform/foundation/notify/DarwinNotifyFolder.h"
#include "platform/foundation/loop/RunLoop.h"

namespace ovp {

// Connects this process's observers with the notification folder of the device root. A post is
// queued on the main run loop for observers here and sent to the other processes' sockets; a name
// arriving from elsewhere comes in on the listener's thread and hops to the same run loop. Both
// paths end in deliver. One mutex guards the registrations, the listener, the cached folder, the
// record and the hook, and callbacks and hooks run without it, so they may call back into the
// center.
DarwinNotifyCenter& DarwinNotifyCenter::center() {
    // Never destroyed: its listening thread may still be running while the process exits.
    static DarwinNotifyCenter* const center = [] {
        auto* made = new DarwinNotifyCenter();
        // Leave no socket behind at a normal exit (posters clean up after a crash).
        std::atexit([] {
            auto& self = DarwinNotifyCenter::center();
            std::lock_guard lock(self.mutex_);
            // Only the socket file goes; the listener and its thread are left as they are.
            if (self.listener_) self.listener_->folder()->removeSocket(self.listener_->socketName());
        });
        return made;
    }();
    return *center;
}

DarwinNotifyCenter::DarwinNotifyCenter() = default;
DarwinNotifyCenter::~DarwinNotifyCenter() = default;

// Opens the folder without holding mutex_, so two threads may both open one after a root change.
// The later one stays cached, and the shared pointer keeps the other valid for the post using it.
std::shared_ptr<DarwinNotifyFolder> DarwinNotifyCenter::folderForCurrentRoot() {
    {
        std::lock_guard lock(mutex_);
        if (folder_ && folder_->isCurrent()) return folder_;
    }
    auto opened = DarwinNotifyFolder::open();
    if (!opened) return nullptr;
    std::lock_guard lock(mutex_);
    folder_ = *opened;
    return folder_;
}

// A replaced listener is handed out through retired, since its destructor joins the listening
// thread and that wait must not happen under mutex_. If starting fails, listener_ stays null and
// the next addObserver, or post of an observed name, tries again.
bool DarwinNotifyCenter::listenOnCurrentRoot(std::unique_ptr<DarwinListener>& retired) {
    if (listener_ && listener_->folder()->isCurrent()) return true;
    retired = std::move(listener_);
    auto started = DarwinListener::start([](const std::string& name) {
        RunLoop::main().performOnNextTurn([name] { DarwinNotifyCenter::center().deliver(name); });
    });
    if (!started) return false;
    listener_ = std::move(*started);
    return true;
}

bool DarwinNotifyCenter::postNotification(const std::string& name) {
    if (!DarwinNotifyFolder::isValidName(name)) return false;
    auto folder = folderForCurrentRoot();
    if (!folder) return false;
    std::unique_ptr<DarwinListener> retired;
    std::shared_ptr<PostHook> hook;
    std::string ownSocket;
    bool observedHere = false;
    {
        std::lock_guard lock(mutex_);
        observedHere = std::any_of(registrations_.begin(), registrations_.end(),
                                   [&](const auto& registration) { return registration->name == name; });
        // The own socket is left out of the send, or observers here would get the name twice. If
        // listening fails, ownSocket stays empty and excludes nothing, while the direct delivery
        // below still happens.
        if (observedHere && listenOnCurrentRoot(retired)) ownSocket = listener_->socketName();
        posted_.push_back(name);
        // With 1000 names recorded, the next post makes 1001 and the oldest one drops out.
        if (posted_.size() > kRecordedPosts) posted_.pop_front();
        hook = hook_;
    }
    // This process's observers are served directly, the others through their sockets.
    if (observedHere) RunLoop::main().performOnNextTurn([name] { DarwinNotifyCenter::center().deliver(name); });
    folder->send(name, ownSocket);
    if (hook && *hook) (*hook)(name);
    // True means the name was handed on, not that anyone received it: the count from send is not
    // looked at.
    return true;
}

bool DarwinNotifyCenter::addObserver(const void* observer, const std::string& name, Callback callback) {
    if (!DarwinNotifyFolder::isValidName(name)) return false;
    std::unique_ptr<DarwinListener> retired;  // stopped outside the lock
    std::lock_guard lock(mutex_);
    if (!listenOnCurrentRoot(retired)) return false;
    // Duplicates are kept: an observer added twice for one name is called twice per post, and one
    // removeObserver drops both entries.
    registrations_.push_back(std::make_shared<Registration>(Registration{observer, name, std::move(callback)}));
    return true;
}

void DarwinNotifyCenter::removeObserver(const void* observer, const std::string& name) {
    removeWhere([&](const Registration& registration) {
        return registration.observer == observer && registration.name == name;
    });
}

void DarwinNotifyCenter::removeEveryObserver(const void* observer) {
    removeWhere([&](const Registration& registration) { return registration.observer == observer; });
}

void DarwinNotifyCenter::removeWhere(const std::function<bool(const Registration&)>& matches) {
    // Both locals are declared before the lock so that they are destroyed after it is released:
    // dropping callbacks may run foreign destructors, and stopping the listener joins its thread.
    std::vector<std::shared_ptr<Registration>> removed;
    std::unique_ptr<DarwinListener> stopped;
    std::lock_guard lock(mutex_);
    // The stable partition keeps the remaining observers in the order they were added, which is
    // the order deliver calls them in.
    auto kept = std::stable_partition(registrations_.begin(), registrations_.end(),
                                      [&](const auto& registration) { return !matches(*registration); });
    // A delivery under way holds its own pointers to these entries; the flag is how it learns to
    // leave them out.
    for (auto it = kept; it != registrations_.end(); ++it) (*it)->removed = true;
    removed.assign(std::make_move_iterator(kept), std::make_move_iterator(registrations_.end()));
    registrations_.erase(kept, registrations_.end());
    // Nobody left to serve: stop listening.
    if (registrations_.empty()) stopped = std::move(listener_);
}

// Works on a snapshot, so callbacks may add or remove observers freely. If the first callback
// removes the second observer, the check before each call skips it; an observer added meanwhile
// waits for the next post.
void DarwinNotifyCenter::deliver(const std::string& name) {
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& registration : registrations_) {
            if (registration->name == name) matching.push_back(registration);
        }
    }
    for (const auto& registration : matching) {
        {
            std::lock_guard lock(mutex_);
            if (registration->removed) continue;
        }
        if (registration->callback) registration->callback(name);
    }
}

std::vector<std::string> DarwinNotifyCenter::postedNotifications() const {
    std::lock_guard lock(mutex_);
    return {posted_.begin(), posted_.end()};
}

void DarwinNotifyCenter::clearPostedNotifications() {
    std::lock_guard lock(mutex_);
    posted_.clear();
}

void DarwinNotifyCenter::setPostHook(PostHook hook) {
    // An empty function becomes a null pointer. Posts copy the shared pointer, so a hook replaced
    // while it runs stays alive until that call returns.
    auto shared = hook ? std::make_shared<PostHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(mutex_);
    hook_ = std::move(shared);
}

DarwinNotifyCenter* CFNotificationCenterGetDarwinNotifyCenter() { return &DarwinNotifyCenter::center(); }

void CFNotificationCenterPostNotification(DarwinNotifyCenter* center, const std::string& name, const void*,
                                          const Dictionary*, bool) {
    // A null center makes the call do nothing, and a false result is dropped.
    if (center) center->postNotification(name);
}

}  // namespace ovp
