// Speed of the base page's store: reading every row of a 1,000-row page over a preference
// file of 1,000 keys (each row read reloads the cache from the row's file; an unchanged file is
// not parsed again, so the page's read is linear in its rows), one row write (cache, system
// preference store, user defaults, file), a burst of 100 writes with their one debounced
// notification, and a slider drag (100 new values of one row). The write benchmarks also
// count, from outside the store (inotify), the renames onto the preference file per write:
// each is one whole-file atomic replace with its fsync.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/host/UIHost.h"
#include "src/core/OvPListController.h"

namespace {

namespace fs = std::filesystem;
using ovp::Array;
using ovp::Dictionary;
using ovp::Value;

constexpr const char* kDomain = "com.example.bench";
constexpr int kKeys = 1000;

// A device root and a bundle whose Root page has `rowCount` switches over a file of kKeys keys.
struct BenchPage {
    explicit BenchPage(int rowCount = kKeys) {
        std::string pattern = (fs::temp_directory_path() / "ovp-core-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        ovp::DeviceRoot::setRoot(folder / "device");
        ovp::RunLoop::main().reset(std::make_shared<ovp::ManualClock>());
        ovp::UIHost::reset();
        const fs::path bundleFolder = folder / "Bench.bundle";
        fs::create_directories(bundleFolder);
        Array items{Value(Dictionary{{"cell", Value("PSGroupCell")}, {"label", Value("Rows")}})};
        Dictionary stored;
        for (int i = 0; i < rowCount; ++i) {
            const std::string key = "key" + std::to_string(i % kKeys);
            items.push_back(Value(Dictionary{{"cell", Value("PSSwitchCell")}, {"label", Value(key)},
                                             {"key", Value(key)}, {"defaults", Value(kDomain)},
                                             {"PostNotification", Value("com.example.bench/changed")}}));
        }
        for (int i = 0; i < kKeys; ++i) stored.set("key" + std::to_string(i), Value(i % 2 == 0));
        write(bundleFolder / "Info.plist", Dictionary{{"CFBundleIdentifier", Value(kDomain)}});
        write(bundleFolder / "Root.plist", Dictionary{{"items", Value(items)}});
        ovp::PreferenceStore::update(kDomain, [&](Dictionary& current) {
            current = stored;
            return true;
        });
        page = std::make_shared<ovp::OvPListController>();
        page->setBundle(ovp::Bundle::bundleWithPath(bundleFolder.string()));
        page->init();
        rows = page->specifiers();
    }
    ~BenchPage() {
        page.reset();
        ovp::RunLoop::main().reset(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static void write(const fs::path& path, const Dictionary& content) {
        auto bytes = ovp::PropertyList::write(Value(content), ovp::PropertyListFormat::Xml);
        ovp::FileSystem::writeFileAtomically(path, *bytes);
    }
    fs::path folder;
    std::shared_ptr<ovp::OvPListController> page;
    ovp::PSSpecifierArray rows;
};

// Counts the renames onto the bench domain's preference file, as the kernel reports them.
class RenameCounter {
public:
    explicit RenameCounter(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Both halves of a rename are watched: the kernel merges identical events queued back to
        // back, and the temp file's MOVED_FROM between two MOVED_TOs keeps them apart.
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~RenameCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Reads what the kernel queued so far (call often enough that its queue does not overflow).
    void drain() {
        alignas(inotify_event) char buffer[65536];
        const std::string name = std::string(kDomain) + ".plist";
        for (ssize_t count; fd_ >= 0 && (count = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && name == event->name) ++renames_;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    int64_t renames() const { return renames_; }

private:
    int fd_;
    int64_t renames_ = 0;
};

fs::path preferencesFolder(const BenchPage& bench) { return bench.folder / "device/var/mobile/Library/Preferences"; }

// The argument is the page's row count; the time per row stays the same (linear in the rows).
void BM_ReadPageOver1000Keys(benchmark::State& state) {
    BenchPage bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& row : bench.rows) benchmark::DoNotOptimize(bench.page->readPreferenceValue(row));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.rows.size()));
}
BENCHMARK(BM_ReadPageOver1000Keys)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_OneRowWrite(benchmark::State& state) {
    BenchPage bench;
    RenameCounter counter(preferencesFolder(bench));
    const auto& row = bench.rows[1];
    bool value = false;
    for (auto _ : state) {
        bench.page->setPreferenceValue(Value(value), row);
        value = !value;
        state.PauseTiming();
        counter.drain();
        state.ResumeTiming();
    }
    ovp::RunLoop::main().advance(1);
    state.counters["renames/write"] = benchmark::Counter(static_cast<double>(counter.renames()) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OneRowWrite)->Unit(benchmark::kMillisecond);

// 100 rows, each changed (the value each row's key does not hold), then the one notification.
void BM_BurstOf100WritesAndItsNotification(benchmark::State& state) {
    BenchPage bench;
    RenameCounter counter(preferencesFolder(bench));
    int64_t round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            bench.page->setPreferenceValue(Value((i + round) % 2 != 0), bench.rows[1 + i]);
        }
        ovp::RunLoop::main().advance(0.5);
        ++round;
        state.PauseTiming();
        counter.drain();
        state.ResumeTiming();
    }
    state.counters["renames/write"] = benchmark::Counter(static_cast<double>(counter.renames()) /
                                                         static_cast<double>(state.iterations() * 100));
}
BENCHMARK(BM_BurstOf100WritesAndItsNotification)->Unit(benchmark::kMillisecond);

// A slider drag: one row takes 100 new values in a row, then the one notification.
void BM_SliderDragOf100Values(benchmark::State& state) {
    BenchPage bench;
    RenameCounter counter(preferencesFolder(bench));
    const auto& row = bench.rows[1];
    int64_t step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) bench.page->setPreferenceValue(Value(static_cast<double>(++step) / 100.0), row);
        ovp::RunLoop::main().advance(0.5);
        state.PauseTiming();
        counter.drain();
        state.ResumeTiming();
    }
    state.counters["renames/write"] = benchmark::Counter(static_cast<double>(counter.renames()) /
                                                         static_cast<double>(state.iterations() * 100));
}
BENCHMARK(BM_SliderDragOf100Values)->Unit(benchmark::kMillisecond);

}  // namespace
