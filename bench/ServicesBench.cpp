// Speed of the cross-process services: one CFPreferences set (locked read-modify-write
// with an atomic replacement) and one copy on domains of growing size, a Darwin post to
// a number of observing sockets, the round trip to one observer in this process and to
// another process that answers each post with one of its own (notify_echo), and the main run
// loop's throughput of posted blocks and stepped timers on a manual clock.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/notify/DarwinObserver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/loop/Timer.h"

namespace {

namespace fs = std::filesystem;

// A fresh device root for one benchmark, removed afterwards.
class BenchRoot {
public:
    BenchRoot() {
        // The process id keeps parallel runs apart, and the counter keeps roots within one run
        // apart, since the library may enter a benchmark several times: process 1234 gets
        // ovp-bench-1234-0, then ovp-bench-1234-1.
        path_ = fs::temp_directory_path() / ("ovp-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
        ovp::DeviceRoot::setRoot(path_);
    }
    ~BenchRoot() {
        // The overload with an error code reports a failed removal instead of throwing, which
        // would end the program from a destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// An observer of one name that counts arrivals, and lets the poster wait for a count.
class CountingObserver {
public:
    explicit CountingObserver(const std::string& name) {
        auto observer = ovp::DarwinObserver::observe({name}, [this](const std::string&) {
            {
                std::lock_guard lock(mutex_);
                ++received_;
            }
            arrived_.notify_one();
        });
        if (observer) {
            observer_ = std::move(*observer);
        } else {
            error_ = observer.error().description;
        }
    }

    // Empty when observing; otherwise why the observer could not be made.
    const std::string& error() const { return error_; }

    // Whether `count` arrivals were seen within the limit.
    bool waitFor(int64_t count, std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, limit, [&] { return received_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int64_t received_ = 0;
    std::unique_ptr<ovp::DarwinObserver> observer_;
    std::string error_;
};

void fillDomain(const std::string& domain, int64_t keys) {
    // All keys go in through one update, so filling 10000 keys does not take 10000 separate sets.
    ovp::PreferenceStore::update(domain, [&](ovp::Dictionary& settings) {
        for (int64_t i = 0; i < keys; ++i) settings.set("key-" + std::to_string(i), ovp::Value(i));
        return true;
    });
}

void PreferencesSet(benchmark::State& state) {
    BenchRoot root;
    fillDomain("com.example.bench", state.range(0));
    int64_t i = 0;
    for (auto _ : state) {
        // The value grows each time, so no set repeats the stored value. The first pass adds
        // "changing" to the domain (10 keys become 11), and later ones replace it.
        benchmark::DoNotOptimize(ovp::CFPreferencesSetAppValue("changing", ovp::Value(++i), "com.example.bench"));
    }
}
BENCHMARK(PreferencesSet)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PreferencesCopy(benchmark::State& state) {
    BenchRoot root;
    fillDomain("com.example.bench", state.range(0));
    for (auto _ : state) {
        // "key-1" exists at every size, as the smallest domain holds key-0 to key-9.
        benchmark::DoNotOptimize(ovp::CFPreferencesCopyAppValue("key-1", "com.example.bench"));
    }
}
BENCHMARK(PreferencesCopy)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void DarwinPost(benchmark::State& state) {
    BenchRoot root;
    // Atomic because callbacks come in on the observers' threads. Declared before the observers,
    // so it is destroyed after them.
    std::atomic<int64_t> received{0};
    std::vector<std::unique_ptr<ovp::DarwinObserver>> observers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto observer = ovp::DarwinObserver::observe({"com.example.bench"}, [&](const std::string&) { ++received; });
        // An observer that could not be created is left out, so the received counter is the
        // measure of what was really delivered.
        if (observer) observers.push_back(std::move(*observer));
    }
    auto& center = ovp::DarwinNotifyCenter::center();
    for (auto _ : state) {
        center.postNotification("com.example.bench");
    }
    center.clearPostedNotifications();
    // The loop times posting alone and never waits for delivery. The count is what had arrived by
    // now: with 8 observers and 1000 posts, at most 8000.
    state.counters["received"] = static_cast<double>(received.load());
}
BENCHMARK(DarwinPost)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// From a post to the observer's callback on its own thread.
void DarwinRoundTrip(benchmark::State& state) {
    BenchRoot root;
    CountingObserver observer("com.example.bench");
    if (!observer.error().empty()) {
        state.SkipWithError(observer.error().c_str());
        return;
    }
    auto& center = ovp::DarwinNotifyCenter::center();
    int64_t sent = 0;
    for (auto _ : state) {
        center.postNotification("com.example.bench");
        if (!observer.waitFor(++sent)) {
            state.SkipWithError("the observer stopped receiving");
            break;
        }
    }
    center.clearPostedNotifications();
}
BENCHMARK(DarwinRoundTrip)->Unit(benchmark::kMicrosecond);

// From a post here to the answer of another process (notify_echo), which posts a name of
// its own when it gets ours: two notifications between two processes per iteration.
void DarwinRoundTripAcrossProcesses(benchmark::State& state) {
    BenchRoot root;
    CountingObserver observer("com.example.bench.pong");
    if (!observer.error().empty()) {
        state.SkipWithError(observer.error().c_str());
        return;
    }
    int input[2], output[2];
    if (::pipe(input) != 0 || ::pipe(output) != 0) {
        state.SkipWithError("no pipes");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string rootPath = ovp::DeviceRoot::root().string();
    const char* arguments[] = {OVP_NOTIFY_ECHO, rootPath.c_str(), "com.example.bench.ping", "com.example.bench.pong",
                               nullptr};
    pid_t child = 0;
    int spawned = posix_spawn(&child, OVP_NOTIFY_ECHO, &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    char ready[8] = {};
    if (spawned != 0 || ::read(output[0], ready, 6) != 6) {
        state.SkipWithError("notify_echo did not start");
    } else {
        auto& center = ovp::DarwinNotifyCenter::center();
        int64_t sent = 0;
        for (auto _ : state) {
            center.postNotification("com.example.bench.ping");
            if (!observer.waitFor(++sent)) {
                state.SkipWithError("notify_echo stopped answering");
                break;
            }
        }
        center.clearPostedNotifications();
    }
    ::close(input[1]);  // the child ends when its input closes
    ::close(output[0]);
    if (spawned == 0) ::waitpid(child, nullptr, 0);
}
BENCHMARK(DarwinRoundTripAcrossProcesses)->Unit(benchmark::kMicrosecond);

void MainQueueBlocks(benchmark::State& state) {
    auto& loop = ovp::RunLoop::main();
    loop.reset(std::make_shared<ovp::ManualClock>());
    // A plain integer is enough: the blocks run inside runUntilIdle on this thread, before ran
    // goes out of scope.
    int64_t ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) ovp::DispatchQueue::main().async([&] { ++ran; });
        loop.runUntilIdle();
    }
    state.SetItemsProcessed(ran);
}
BENCHMARK(MainQueueBlocks);

void SteppedTimers(benchmark::State& state) {
    auto& loop = ovp::RunLoop::main();
    loop.reset(std::make_shared<ovp::ManualClock>());
    int64_t fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // Delays run from 0 to 0.099 seconds with ten timers on each: timers 50, 150 and 250
            // are all due at 0.050.
            ovp::Timer::scheduledTimerWithTimeInterval(0.001 * (i % 100), false, [&](ovp::Timer&) { ++fired; });
        }
        // Steps past the longest delay, so all 1000 timers come due in this pass and none is
        // carried into the next.
        loop.advance(0.1);
    }
    state.SetItemsProcessed(fired);
}
BENCHMARK(SteppedTimers);

}  // namespace
