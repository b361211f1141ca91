// `ovp watch NAME...`: prints each Darwin notification of the given names as it is
// posted on the device root by any process, one name per line, flushed at once, so that
// a developer (or a script) sees what a bundle announces to its tweak. A ready line goes
// to standard error once observation has started. While standard output is not read (a
// pipe nobody drains), at most kMaxWaiting names wait; later ones are dropped and a line on
// standard error says how many once output moves again.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/notify/DarwinObserver.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

struct WatchOptions {
    std::vector<std::string> names;
    std::string root;
    size_t count = 0;      // 0: no limit
    double timeout = 0;    // 0: none
};

// Names waiting to be printed at most.
constexpr size_t kMaxWaiting = 1024;

// Names handed from the observer's thread to the printing one.
struct Arrivals {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> names;
    uint64_t dropped = 0;  // not yet reported
};

std::string describeSeconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

void run(const WatchOptions& options) {
    if (!options.root.empty()) {
        if (!FileSystem::isDirectory(options.root)) {
            throw CommandError("watch: device root " + options.root + " is not a folder");
        }
        DeviceRoot::setRoot(options.root);
    }
    auto arrivals = std::make_shared<Arrivals>();
    auto observer = DarwinObserver::observe(options.names, [arrivals](const std::string& name) {
        {
            std::lock_guard lock(arrivals->mutex);
            if (arrivals->names.size() >= kMaxWaiting) {
                ++arrivals->dropped;
                return;
            }
            arrivals->names.push_back(name);
        }
        arrivals->arrived.notify_one();
    });
    if (!observer) throw CommandError("watch: " + observer.error().description);
    std::fprintf(stderr, "ovp: watching %zu name%s on the device root %s\n", options.names.size(),
                 options.names.size() == 1 ? "" : "s", DeviceRoot::root().c_str());
    std::fflush(stderr);

    using Steady = std::chrono::steady_clock;
    const auto deadline = options.timeout > 0
                              ? Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                                    std::chrono::duration<double>(options.timeout))
                              : Steady::time_point::max();
    size_t printed = 0;
    std::unique_lock lock(arrivals->mutex);
    while (options.count == 0 || printed < options.count) {
        auto ready = [&] { return !arrivals->names.empty(); };
        if (deadline == Steady::time_point::max()) {
            arrivals->arrived.wait(lock, ready);
        } else if (!arrivals->arrived.wait_until(lock, deadline, ready)) {
            if (options.count == 0) return;  // watched for the whole time asked
            throw CommandError("watch: timed out after " + describeSeconds(options.timeout) + " seconds with " +
                               std::to_string(printed) + " of " + std::to_string(options.count) + " notifications");
        }
        std::string name = std::move(arrivals->names.front());
        arrivals->names.pop_front();
        const uint64_t dropped = std::exchange(arrivals->dropped, 0);
        lock.unlock();
        if (dropped > 0) {
            std::fprintf(stderr, "ovp: watch: %llu notification%s dropped while standard output was not read\n",
                         static_cast<unsigned long long>(dropped), dropped == 1 ? "" : "s");
            std::fflush(stderr);
        }
        std::fputs(name.c_str(), stdout);
        std::fputc('\n', stdout);
        if (std::fflush(stdout) != 0) throw CommandError("watch: cannot write standard output");
        ++printed;
        lock.lock();
    }
}

const VerbRegistration registration(70, {"watch"}, [](CLI::App& app) {
    auto options = std::make_shared<WatchOptions>();
    CLI::App* command = app.add_subcommand("watch", "Print Darwin notifications of the given names as they are posted");
    command->add_option("NAME", options->names, "notification names to watch")->required();
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    command->add_option("--count", options->count, "stop after this many notifications")->check(CLI::PositiveNumber);
    command->add_option("--timeout", options->timeout, "stop after this many seconds (an error when --count is not reached)")
        ->check(CLI::PositiveNumber);
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
