// The Darwin notify center within one process: this process's observers are served on
// the main run loop, names that cannot travel are refused, posts are recorded, stale
// sockets of dead processes are cleared, the folder is private, and DarwinObserver
// calls back on its own thread.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/DarwinNotifyFolder.h"
#include "platform/foundation/notify/DarwinObserver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Names that one thread hands to another.
struct Received {
    // Guards names and threads, which grow together: names[i] was delivered on the thread
    // threads[i]. A test that reads either one while its observer is still alive has to hold this
    // lock.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> names;
    std::vector<std::thread::id> threads;

    // Runs on the observer's thread. The inner block releases the mutex before the waiter is
    // woken, so waitFor can take the lock straight away.
    void add(const std::string& name) {
        {
            std::lock_guard lock(mutex);
            names.push_back(name);
            threads.push_back(std::this_thread::get_id());
        }
        arrived.notify_all();
    }
    // Waits (with a generous limit, so a failure ends instead of hanging) for `count` names.
    std::vector<std::string> waitFor(size_t count) {
        std::unique_lock lock(mutex);
        // The predicate is checked before sleeping and again after each wakeup, so names that came
        // early are not missed and a spurious wakeup does no harm. On a timeout the names received
        // so far are returned, and the caller's comparison then fails. The result may also hold
        // more than `count` names.
        arrived.wait_for(lock, std::chrono::seconds(30), [&] { return names.size() >= count; });
        return names;
    }
};

// The center and the main run loop outlive a single test, so the fixture resets both around each
// one. It also gives each test its own device root, which keeps the socket folders of different
// tests apart.
class DarwinNotifyCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root comes first, because the notify folder lies below it and everything a test
        // posts or observes has to land in this temporary folder.
        DeviceRoot::setRoot(root.path());
        RunLoop::main().reset(std::make_shared<ManualClock>());
        center().clearPostedNotifications();
    }
    void TearDown() override {
        // Callbacks registered under `this`, and the post hook, capture locals of the test body by
        // reference. Those locals are gone by now, so both have to be dropped before anything else
        // can post.
        center().removeEveryObserver(this);
        center().setPostHook(nullptr);
        RunLoop::main().reset(nullptr);
    }
    static DarwinNotifyCenter& center() { return DarwinNotifyCenter::center(); }
    fs::path folder() const { return root / "var/run/ovp-notify"; }
    // is_socket() adds 0 or 1 per entry, so regular files in the folder are not counted. The
    // folder must already exist, because the iterator throws on a missing one.
    size_t socketCount() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder())) count += entry.is_socket();
        return count;
    }

    // Being a member, the folder outlives TearDown and is destroyed with the fixture.
    test::TemporaryFolder root;
};

// Two orders are checked together. Posts are served in the order they were made (b before a), and
// observers of one name in the order they registered (this before other).
TEST_F(DarwinNotifyCenterTest, ObserversAreServedOnTheMainRunLoopInOrder) {
    std::vector<std::string> calls;
    int other = 0;
    ASSERT_TRUE(center().addObserver(this, "com.example.a", [&](const std::string& name) { calls.push_back("this:" + name); }));
    ASSERT_TRUE(center().addObserver(this, "com.example.b", [&](const std::string& name) { calls.push_back("this:" + name); }));
    ASSERT_TRUE(center().addObserver(&other, "com.example.a", [&](const std::string& name) { calls.push_back("other:" + name); }));

    // The C function has to reach the same center as the C++ calls: its post heads the expected
    // list.
    CFNotificationCenterPostNotification(CFNotificationCenterGetDarwinNotifyCenter(), "com.example.b");
    EXPECT_TRUE(center().postNotification("com.example.a"));
    // A name without observers is still a successful post; false is kept for names that are
    // refused.
    EXPECT_TRUE(center().postNotification("com.example.unobserved"));
    EXPECT_TRUE(calls.empty());  // never inside the post
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"this:com.example.b", "this:com.example.a", "other:com.example.a"}));

    // One registration goes by name and the other observer goes entirely, so of the next two posts
    // only b still finds an observer, and the a post must produce no call.
    center().removeObserver(this, "com.example.a");
    center().removeEveryObserver(&other);
    calls.clear();
    center().postNotification("com.example.a");
    center().postNotification("com.example.b");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, std::vector<std::string>{"this:com.example.b"});
}

// The same names must be refused at three entries: posting, observing through the center, and
// DarwinObserver.
TEST_F(DarwinNotifyCenterTest, RefusesNamesThatCannotTravel) {
    // The length 8 (3 + 1 + 4) keeps the NUL inside the string. Without it the literal would end
    // at "nul", which has nothing wrong with it, and the case would test nothing.
    const std::string refused[] = {"", "line\nbreak", "carriage\rreturn", std::string("nul\0byte", 8),
                                   std::string(DarwinNotifyFolder::kMaxNameLength + 1, 'n')};
    for (const auto& name : refused) {
        EXPECT_FALSE(center().postNotification(name)) << name;
        EXPECT_FALSE(center().addObserver(this, name, [](const std::string&) {})) << name;
        EXPECT_FALSE(DarwinObserver::observe({name}, [](const std::string&) {})) << name;
    }
    // A refused name must leave no trace among the recorded posts.
    EXPECT_TRUE(center().postedNotifications().empty());
    // The longest permitted name passes while one more character, in the list above, fails; this
    // pins the limit to the exact length.
    EXPECT_TRUE(center().postNotification(std::string(DarwinNotifyFolder::kMaxNameLength, 'n')));
    // An empty list of names is refused as well, so an observer has at least one name.
    EXPECT_FALSE(DarwinObserver::observe({}, [](const std::string&) {}));
}

TEST_F(DarwinNotifyCenterTest, RecordsPostsAndCallsTheHook) {
    std::vector<std::string> hooked;
    // The hook is called inside postNotification: `hooked` is compared below without the main run
    // loop having run.
    center().setPostHook([&](const std::string& name) { hooked.push_back(name); });
    center().postNotification("com.example.one");
    center().postNotification("com.example.two");
    // The repeated name must appear a second time, since the record is a list in posting order and
    // not a set.
    center().postNotification("com.example.one");
    const std::vector<std::string> expected{"com.example.one", "com.example.two", "com.example.one"};
    EXPECT_EQ(center().postedNotifications(), expected);
    EXPECT_EQ(hooked, expected);
    center().clearPostedNotifications();
    EXPECT_TRUE(center().postedNotifications().empty());
}

TEST_F(DarwinNotifyCenterTest, TheFolderIsPrivateAndStaleSocketsAreCleared) {
    // Declared before the observer so that it is destroyed after it; the callback holds a
    // reference to it.
    Received received;
    // Observing creates the folder and binds a socket in it, which gives the permission checks
    // below something to look at.
    auto observer = DarwinObserver::observe({"com.example.stale"}, [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer) << observer.error().description;

    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    // The mask keeps only the permission bits, as st_mode also carries the file type.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    for (const auto& entry : fs::directory_iterator(folder())) {
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << entry.path();
    }

    // What a process that died leaves behind: a socket file nobody is bound to.
    auto dead = DarwinNotifyFolder::open();
    ASSERT_TRUE(dead);
    // Closing a Unix socket's descriptor does not remove its file, so binding and then closing
    // leaves the same file a dead process would.
    auto bound = (*dead)->bindSocket();
    ASSERT_TRUE(bound);
    ::close(bound->descriptor);
    // And a file that merely looks like a socket.
    test::writeText(folder() / "123-impostor.sock", "not a socket");
    // The observer's live socket and the dead one make two. The impostor is a regular file and
    // does not count.
    EXPECT_EQ(socketCount(), 2u);

    EXPECT_TRUE(center().postNotification("com.example.stale"));
    EXPECT_EQ(received.waitFor(1), std::vector<std::string>{"com.example.stale"});
    // The post itself does the clearing, so the count can be checked as soon as it has returned.
    // The next check shows that a file which is no socket is left alone despite its name.
    EXPECT_EQ(socketCount(), 1u);  // the stale one is gone, the live one stays
    EXPECT_TRUE(fs::exists(folder() / "123-impostor.sock"));

    // The socket file has to be gone by the time reset returns, because the count follows with no
    // wait.
    observer->reset();
    EXPECT_EQ(socketCount(), 0u);  // an observer removes its socket when it ends
}

TEST_F(DarwinNotifyCenterTest, AReceiverThatDoesNotReadLosesDatagramsAndNeverHoldsUpThePoster) {
    // A process that bound its socket and stopped reading (suspended, stuck): once its queue
    // is full, every post loses the datagram to it at once instead of waiting for room.
    auto folderHandle = DarwinNotifyFolder::open();
    ASSERT_TRUE(folderHandle);
    // Nothing ever reads from this descriptor, so each datagram sent to it stays in its queue.
    auto stuck = (*folderHandle)->bindSocket();
    ASSERT_TRUE(stuck);
    // Has to be well above what one socket's queue holds; otherwise no datagram is lost and the
    // check on `lost` fails.
    constexpr size_t kPosts = 3000;
    // The counter is not reset between tests, so only its growth during this test is compared.
    const uint64_t lostBefore = DarwinNotifyFolder::lostToFullQueues();
    size_t delivered = 0;
    for (size_t i = 0; i < kPosts; ++i) delivered += (*folderHandle)->send("com.example.stuck");
    const uint64_t lost = DarwinNotifyFolder::lostToFullQueues() - lostBefore;
    EXPECT_GT(lost, 0u);
    // The folder holds a single receiver here, so each send adds one either to `delivered` or to
    // `lost`. A datagram that vanished uncounted would make the sum fall short of 3000.
    EXPECT_EQ(delivered + lost, kPosts);

    // A reader that is alive still gets what is posted next.
    Received received;
    auto observer = DarwinObserver::observe({"com.example.alive"}, [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer) << observer.error().description;
    // The stuck socket is still in the folder with a full queue, so this post has to get past it
    // to reach the live observer.
    EXPECT_TRUE(center().postNotification("com.example.alive"));
    EXPECT_EQ(received.waitFor(1), std::vector<std::string>{"com.example.alive"});
    ::close(stuck->descriptor);
    (*folderHandle)->removeSocket(stuck->name);
}

TEST_F(DarwinNotifyCenterTest, AFolderOpenToOthersIsMadePrivate) {
    fs::create_directories(folder());
    // Opens the folder to everyone (0777) before the first open(). As the folder already exists,
    // the mode given at creation cannot help; open() has to tighten it to 0700.
    fs::permissions(folder(), fs::perms::all);
    ASSERT_TRUE(DarwinNotifyFolder::open());
    struct stat info {};
    ASSERT_EQ(::stat(folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(DarwinNotifyCenterTest, DarwinObserverCallsBackOnItsOwnThreadForItsNamesOnly) {
    Received received;
    auto observer = DarwinObserver::observe({"com.example.x", "com.example.y"},
                                            [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer) << observer.error().description;
    // Four posts with one foreign name among them: three must arrive, in posting order, with the
    // repeated x delivered twice.
    for (const char* name : {"com.example.x", "com.example.other", "com.example.y", "com.example.x"}) {
        center().postNotification(name);
    }
    auto names = received.waitFor(3);
    EXPECT_EQ(names, (std::vector<std::string>{"com.example.x", "com.example.y", "com.example.x"}));
    // The observer is still alive and its thread could call add, so the lock is needed to read
    // `threads` directly.
    std::lock_guard lock(received.mutex);
    for (auto thread : received.threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(DarwinNotifyCenterTest, PostsFromSeveralThreadsArriveWholeOrAreCountedLost) {
    // More than a receiver's queue holds at once, from threads posting together. A receiver
    // that falls behind (a loaded machine) may lose datagrams to its full queue, by design, but
    // each loss is counted: every post arrives intact or is counted, none vanishes.
    constexpr int kThreads = 4;
    constexpr int kPosts = 20;
    const uint64_t lostBefore = DarwinNotifyFolder::lostToFullQueues();
    Received received;
    auto observer = DarwinObserver::observe({"com.example.busy"}, [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer);
    std::vector<std::thread> posters;
    for (int thread = 0; thread < kThreads; ++thread) {
        posters.emplace_back([] {
            for (int i = 0; i < kPosts; ++i) EXPECT_TRUE(center().postNotification("com.example.busy"));
        });
    }
    for (auto& poster : posters) poster.join();
    const size_t lost = static_cast<size_t>(DarwinNotifyFolder::lostToFullQueues() - lostBefore);
    ASSERT_LT(lost, static_cast<size_t>(kThreads * kPosts)) << "the first posts find an empty queue";
    const size_t expected = kThreads * kPosts - lost;
    const std::vector<std::string> names = received.waitFor(expected);
    EXPECT_EQ(names.size(), expected) << lost << " counted lost";
    for (const std::string& name : names) EXPECT_EQ(name, "com.example.busy");
}

TEST_F(DarwinNotifyCenterTest, WorksUnderADeepDeviceRoot) {
    // Deeper than a socket address can name directly.
    fs::path deep = root.path();
    while (deep.string().size() < 150) deep /= "a-rather-long-folder-name";
    // Replaces the root from SetUp. A socket address holds a path of roughly a hundred bytes (108
    // on Linux, 104 on Darwin), so with a root of 150 or more the full path cannot fit. The deep
    // folder still lies inside the temporary one.
    DeviceRoot::setRoot(deep);
    Received received;
    auto observer = DarwinObserver::observe({"com.example.deep"}, [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer) << observer.error().description;
    center().postNotification("com.example.deep");
    EXPECT_EQ(received.waitFor(1), std::vector<std::string>{"com.example.deep"});
}

TEST_F(DarwinNotifyCenterTest, ObserversOnAnotherDeviceRootHearNothing) {
    Received received;
    // The observer binds its socket under the fixture's root and stays there when the device root
    // changes below.
    auto observer = DarwinObserver::observe({"com.example.n", "com.example.marker"},
                                            [&](const std::string& name) { received.add(name); });
    ASSERT_TRUE(observer);
    test::TemporaryFolder otherRoot;
    DeviceRoot::setRoot(otherRoot.path());
    // Goes to the notify folder of the other root, where this observer has no socket.
    center().postNotification("com.example.n");
    DeviceRoot::setRoot(root.path());
    // Datagrams from one sender arrive in order: had the first post reached the
    // observer, it would come before the marker.
    center().postNotification("com.example.marker");
    EXPECT_EQ(received.waitFor(1), std::vector<std::string>{"com.example.marker"});
}

}  // namespace
}  // namespace ovp
