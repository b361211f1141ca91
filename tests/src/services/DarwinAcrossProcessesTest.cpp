// Darwin notifications between real processes: `ovp watch` prints what this process
// posts, a helper's posts reach this process's observers on the main run loop, and a
// process killed while observing leaves nothing that blocks later posts, and a watcher whose
// output nobody reads keeps a bounded queue.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/DarwinObserver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RealClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "tests/support/CrossProcessSupport.h"
#include "platform/foundation/notify/DarwinNotifyFolder.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Observes NAME, says "ready" and waits to be killed.
const test::HelperRole observeUntilKilled("observe-until-killed", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    auto observer = DarwinObserver::observe({test::helperSetting("NAME")}, [](const std::string&) {});
    if (!observer) return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) ::pause();
});

// Posts each of the space-separated NAMES once.
const test::HelperRole postNames("post-names", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    std::istringstream names(test::helperSetting("NAMES"));
    for (std::string name; names >> name;) {
        if (!DarwinNotifyCenter::center().postNotification(name)) return 1;
    }
    return 0;
});

class DarwinAcrossProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        DeviceRoot::setRoot(root.path());
        DarwinNotifyCenter::center().clearPostedNotifications();
    }
    void TearDown() override {
        DarwinNotifyCenter::center().removeEveryObserver(this);
        RunLoop::main().reset(nullptr);
    }
    size_t socketCount() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(root / "var/run/ovp-notify")) count += entry.is_socket();
        return count;
    }
    test::TemporaryFolder root;
};

TEST_F(DarwinAcrossProcesses, WatchPrintsEachPostedNameAsItArrives) {
    test::ChildProcess watcher({test::binaryPath("tools/ovp/ovp").string(), "watch", "com.example.a", "com.example.b",
                                "--root", root.path().string(), "--count", "3"});
    auto ready = watcher.readErrorLine();
    ASSERT_TRUE(ready);
    EXPECT_NE(ready->find("watching 2 names"), std::string::npos) << *ready;

    auto& center = DarwinNotifyCenter::center();
    // One at a time: each line shows before the next post.
    for (const char* name : {"com.example.a", "com.example.ignored", "com.example.b"}) {
        EXPECT_TRUE(center.postNotification(name));
        if (std::string(name) != "com.example.ignored") {
            EXPECT_EQ(watcher.readOutputLine(), name);
        }
    }
    EXPECT_TRUE(center.postNotification("com.example.a"));
    EXPECT_EQ(watcher.readOutputLine(), "com.example.a");
    EXPECT_EQ(watcher.wait(), 0);  // --count 3 reached
}

TEST_F(DarwinAcrossProcesses, AWatcherWhoseOutputIsNotReadKeepsABoundedQueueAndSaysWhatItDropped) {
    const std::string name = "com.example." + std::string(1000, 'n');
    test::ChildProcess watcher({test::binaryPath("tools/ovp/ovp").string(), "watch", name, "--root", root.path().string()});
    ASSERT_TRUE(watcher.readErrorLine());
    // Nobody reads the watcher's output while these arrive: the pipe holds some 64 lines.
    constexpr size_t kPosts = 3000;
    const uint64_t lostBefore = DarwinNotifyFolder::lostToFullQueues();
    for (size_t i = 0; i < kPosts; ++i) {
        ASSERT_TRUE(DarwinNotifyCenter::center().postNotification(name));
        // Paced, so that the watcher's receiving thread keeps up and the names reach its queue.
        if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const uint64_t delivered = kPosts - (DarwinNotifyFolder::lostToFullQueues() - lostBefore);

    size_t printed = 0;
    while (auto line = watcher.readOutputLine(3)) {
        ASSERT_EQ(*line, name);
        ++printed;
    }
    auto note = watcher.readErrorLine(3);
    ASSERT_TRUE(note) << "no word of the dropped notifications";
    unsigned long long dropped = 0;
    ASSERT_EQ(std::sscanf(note->c_str(), "ovp: watch: %llu notification", &dropped), 1) << *note;
    EXPECT_EQ(printed + dropped, delivered);
    ASSERT_GT(delivered, 1024u + 200u);
    EXPECT_LT(printed, 1024u + 200u);  // the queue's bound, the pipe and the line in hand
    watcher.kill(SIGTERM);
}

TEST_F(DarwinAcrossProcesses, WatchRefusesAMissingRootAndTimesOut) {
    struct Case { std::vector<std::string> arguments; int status; std::string message; };
    const Case cases[] = {
        {{"watch", "com.example.a", "--root", (root / "missing").string()}, 1, "is not a folder"},
        {{"watch", "com.example.a", "--root", root.path().string(), "--count", "1", "--timeout", "0.2"}, 1,
         "timed out after 0.2 seconds with 0 of 1 notifications"},
        {{"watch", "bad\nname", "--root", root.path().string()}, 1, "cannot be observed"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{test::binaryPath("tools/ovp/ovp").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        test::ChildProcess watcher(arguments);
        std::string lastError;
        while (auto line = watcher.readErrorLine()) lastError = *line;
        EXPECT_EQ(watcher.wait(), c.status) << c.message;
        EXPECT_NE(lastError.find(c.message), std::string::npos) << lastError;
        EXPECT_EQ(lastError.rfind("ovp: ", 0), 0u) << lastError;
    }
    // A timeout without --count is a normal end.
    test::ChildProcess quiet({test::binaryPath("tools/ovp/ovp").string(), "watch", "com.example.a", "--root",
                              root.path().string(), "--timeout", "0.1"});
    EXPECT_EQ(quiet.wait(), 0);
}

TEST_F(DarwinAcrossProcesses, AnotherProcessesPostsReachObserversOnTheMainRunLoop) {
    RunLoop::main().reset(std::make_shared<RealClock>());
    std::vector<std::string> heard;
    auto& center = DarwinNotifyCenter::center();
    ASSERT_TRUE(center.addObserver(this, "com.example.first", [&](const std::string& name) {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        heard.push_back(name);
    }));
    ASSERT_TRUE(center.addObserver(this, "com.example.second", [&](const std::string& name) { heard.push_back(name); }));

    auto poster = test::ChildProcess::helper(
        "post-names", {{"ROOT", root.path().string()}, {"NAMES", "com.example.first com.example.other com.example.second"}});
    EXPECT_EQ(poster->wait(), 0);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.size() >= 2; }, 30));
    EXPECT_EQ(heard, (std::vector<std::string>{"com.example.first", "com.example.second"}));
    // Nothing was recorded here: the posts were another process's.
    EXPECT_TRUE(center.postedNotifications().empty());
}

TEST_F(DarwinAcrossProcesses, AKilledObserverLeavesNothingThatBlocksPosts) {
    auto doomed = test::ChildProcess::helper("observe-until-killed",
                                             {{"ROOT", root.path().string()}, {"NAME", "com.example.n"}});
    ASSERT_EQ(doomed->readOutputLine(), "ready");
    EXPECT_EQ(socketCount(), 1u);
    doomed->kill(SIGKILL);
    doomed->wait();
    EXPECT_EQ(socketCount(), 1u);  // a killed process cannot clean up after itself

    // The next post goes through, clears the stale socket and still reaches live observers.
    test::ChildProcess watcher({test::binaryPath("tools/ovp/ovp").string(), "watch", "com.example.n", "--root",
                                root.path().string(), "--count", "1"});
    ASSERT_TRUE(watcher.readErrorLine());
    EXPECT_TRUE(DarwinNotifyCenter::center().postNotification("com.example.n"));
    EXPECT_EQ(watcher.readOutputLine(), "com.example.n");
    EXPECT_EQ(watcher.wait(), 0);
    EXPECT_EQ(socketCount(), 0u);  // the stale socket is gone, and the watcher removed its own
}

}  // namespace
}  // namespace ovp
