// DarwinNotifyCenter: the system-wide notify center (CFNotificationCenterGetDarwinNotify-
// Center). A name posted in one process reaches every process observing it on the same
// device root, this one included, within milliseconds and without a daemon (see
// DarwinNotifyFolder). Darwin notifications carry a name only: no sender, no user info.
//
// Observers registered here get their callbacks on the main run loop, as the library's
// observers expect; this process's own posts reach them without a trip through a socket.
// The center listens on the device root in use when an observer is added or a name
// posted, and moves there when the root has changed. Tweaks and tools that want a
// callback on a thread of their own use DarwinObserver instead.
//
// Every post is also recorded in-process (the most recent kRecordedPosts names) and
// handed to an optional hook, so that a host such as the web preview can list what the
// bundle posted.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace ovp {

class DarwinListener;
class DarwinNotifyFolder;

class DarwinNotifyCenter {
public:
    using Callback = std::function<void(const std::string& name)>;
    using PostHook = std::function<void(const std::string& name)>;
    static constexpr size_t kRecordedPosts = 1000;

    static DarwinNotifyCenter& center();

    DarwinNotifyCenter(const DarwinNotifyCenter&) = delete;
    DarwinNotifyCenter& operator=(const DarwinNotifyCenter&) = delete;

    // Posts the name to every observer on the current device root. False (and nothing
    // posted) for a name that cannot travel (empty, longer than 1024 bytes, or holding
    // NUL or a line break) or when the device root's notification folder is unusable.
    bool postNotification(const std::string& name);

    // The observer's callback runs on the main run loop for each post of the name from
    // any process. An observer is an identity only. False when the name cannot travel or
    // this process cannot listen on the device root.
    bool addObserver(const void* observer, const std::string& name, Callback callback);
    void removeObserver(const void* observer, const std::string& name);
    void removeEveryObserver(const void* observer);

    // The record of posts made in this process, oldest first.
    std::vector<std::string> postedNotifications() const;
    void clearPostedNotifications();
    // Called on the posting thread for every successful post; an empty hook removes it.
    void setPostHook(PostHook hook);

private:
    DarwinNotifyCenter();
    ~DarwinNotifyCenter();

    struct Registration {
        const void* observer;
        std::string name;
        Callback callback;
        bool removed = false;  // guarded by mutex_
    };

    // Delivers a name to this process's observers; on the main run loop.
    void deliver(const std::string& name);
    // The listener for the current device root, started or moved there when needed.
    bool listenOnCurrentRoot(std::unique_ptr<DarwinListener>& retired);  // mutex_ held
    std::shared_ptr<DarwinNotifyFolder> folderForCurrentRoot();
    void removeWhere(const std::function<bool(const Registration&)>& matches);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
    std::unique_ptr<DarwinListener> listener_;
    std::shared_ptr<DarwinNotifyFolder> folder_;  // of the last post, reused while the root stays
    std::deque<std::string> posted_;
    std::shared_ptr<PostHook> hook_;
};

// The CoreFoundation entry points the library calls.
DarwinNotifyCenter* CFNotificationCenterGetDarwinNotifyCenter();
// The Darwin center ignores the object and the user info and always delivers at once.
void CFNotificationCenterPostNotification(DarwinNotifyCenter* center, const std::string& name,
                                          const void* object = nullptr, const Dictionary* userInfo = nullptr,
                                          bool deliverImmediately = true);

}  // namespace ovp
