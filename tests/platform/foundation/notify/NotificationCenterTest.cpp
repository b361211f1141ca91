// The in-process notification center: matching by name and sender, removal of an
// observer's registrations, changes made from inside a post, and the posting thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/notify/NotificationCenter.h"

namespace ovp {
namespace {

// The integers are used only for their addresses, which serve as observer and sender identities;
// their values do not matter. Sharing one call list lets a test compare the order across
// observers.
struct Observers {
    NotificationCenter center;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;  // observer identities
    int sender1 = 0, sender2 = 0;

    // The callback copies the label but keeps a plain pointer to this struct, so the struct must
    // stay in place for as long as the center may call it.
    NotificationCenter::Callback note(const std::string& who) {
        return [this, who](const Notification& notification) { calls.push_back(who + ":" + notification.name); };
    }
};

TEST(NotificationCenter, MatchesByNameAndOptionalSender) {
    Observers o;
    o.center.addObserver(&o.a, "changed", nullptr, o.note("a"));
    o.center.addObserver(&o.b, "changed", &o.sender1, o.note("b"));
    o.center.addObserver(&o.c, "other", nullptr, o.note("c"));

    // A registration without a sender hears every sender, while one with a sender hears only that
    // one. Posting "changed" from sender2 or from nobody therefore reaches a but not b. Names are
    // compared with case, so "Changed" reaches nobody.
    struct Case { const char* name; const void* sender; std::vector<std::string> expected; };
    const Case cases[] = {
        {"changed", &o.sender1, {"a:changed", "b:changed"}},
        {"changed", &o.sender2, {"a:changed"}},
        {"changed", nullptr, {"a:changed"}},
        {"other", &o.sender1, {"c:other"}},
        {"Changed", nullptr, {}},
    };
    for (const auto& c : cases) {
        // The center is shared by all cases, so the calls of the previous case have to be cleared.
        o.calls.clear();
        o.center.postNotificationName(c.name, c.sender);
        EXPECT_EQ(o.calls, c.expected) << c.name;
    }
}

TEST(NotificationCenter, RemovesAllOrSomeOfAnObserversRegistrations) {
    Observers o;
    o.center.addObserver(&o.a, "one", nullptr, o.note("a"));
    o.center.addObserver(&o.a, "two", nullptr, o.note("a"));
    o.center.addObserver(&o.a, "two", &o.sender1, o.note("a1"));
    o.center.addObserver(&o.b, "one", nullptr, o.note("b"));

    // Name and sender together pick out one registration. The post from sender1 would otherwise
    // give "a1:two" as well as "a:two".
    o.center.removeObserver(&o.a, "two", &o.sender1);
    o.center.postNotificationName("two", &o.sender1);
    EXPECT_EQ(o.calls, std::vector<std::string>{"a:two"});

    // Without a name, all that is left of a goes, under "one" and "two" alike, and b's
    // registration stays.
    o.center.removeObserver(&o.a);
    o.calls.clear();
    o.center.postNotificationName("one");
    o.center.postNotificationName("two");
    EXPECT_EQ(o.calls, std::vector<std::string>{"b:one"});
}

TEST(NotificationCenter, ObserversMayChangeRegistrationsDuringAPost) {
    Observers o;
    // a removes itself, then removes c (registered after it); b adds a new observer.
    o.center.addObserver(&o.a, "n", nullptr, [&](const Notification&) {
        o.calls.push_back("a");
        // a is removed while its own callback is running, so the center must keep the running
        // callback alive.
        o.center.removeObserver(&o.a);
        o.center.removeObserver(&o.c);
    });
    o.center.addObserver(&o.b, "n", nullptr, [&](const Notification&) {
        o.calls.push_back("b");
        // Holds in both posts, with two calls recorded in the first and one in the second, so an
        // observer is added each time. An observer added during a post first hears the next one:
        // the first post has no "new:n", and the second has just one.
        if (o.calls.size() < 3) o.center.addObserver(&o.sender1, "n", nullptr, o.note("new"));
    });
    o.center.addObserver(&o.c, "n", nullptr, o.note("c"));

    o.center.postNotificationName("n");
    // c was registered when the post began, but a removed it before its turn, so it must not be
    // called.
    EXPECT_EQ(o.calls, (std::vector<std::string>{"a", "b"}));
    o.calls.clear();
    o.center.postNotificationName("n");
    EXPECT_EQ(o.calls, (std::vector<std::string>{"b", "new:n"}));
}

TEST(NotificationCenter, CallbacksRunOnThePostersThread) {
    NotificationCenter center;
    int observer = 0;
    std::thread::id calledOn;
    center.addObserver(&observer, "n", nullptr, [&](const Notification&) { calledOn = std::this_thread::get_id(); });
    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        center.postNotificationName("n");
    });
    // The join orders the thread's writes to calledOn and poster before the reads below, so
    // neither needs a lock.
    thread.join();
    EXPECT_EQ(calledOn, poster);
}

}  // namespace
}  // namespace ovp
