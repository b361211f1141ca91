// NotificationCenter: the in-process notification center (NSNotificationCenter). An
// observer registers a callback for a name, from any sender or from one sender only;
// a post calls every matching callback on the posting thread, in registration order.
//
// Observers and senders are identities only (any pointer, e.g. `this` or an object's
// address); the center never dereferences them. A post works on a snapshot of the
// registrations: a callback may add or remove registrations (its own included), and a
// registration removed during a post is not called after its removal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ovp {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, or nullptr
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification& notification)>;

    // defaultCenter: the process's center.
    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // addObserver:selector:name:object:. A null sender observes the name from every
    // sender. Registering the same observer twice gives two calls per post, as
    // Foundation does.
    void addObserver(const void* observer, std::string name, const void* sender, Callback callback);
    // removeObserver: every registration of the observer.
    void removeObserver(const void* observer);
    // removeObserver:name:object: the observer's registrations for the name; with a
    // sender, only those registered for that sender.
    void removeObserver(const void* observer, const std::string& name, const void* sender = nullptr);

    // postNotificationName:object:
    void postNotificationName(const std::string& name, const void* sender = nullptr);
    void postNotification(const Notification& notification);

private:
    struct Registration {
        const void* observer;
        std::string name;
        const void* sender;
        Callback callback;
        bool removed = false;  // guarded by the center's lock
    };

    bool isRemoved(const Registration& registration) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace ovp
