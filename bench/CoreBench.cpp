// Speed of the base page's store: reading every row of a 1,000-row page over a preference
// file of 1,000 keys (each row read reloads the cache from the row's file; an unchanged file is
// not parsed again, so the page's read is linear in its rows), one row write (cache, system
// preference store, user defaults, file), and a burst of 100 writes with their one debounced
// notification.
#include <benchmark/benchmark.h>

#include <stdlib.h>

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
    const auto& row = bench.rows[1];
    bool value = false;
    for (auto _ : state) {
        bench.page->setPreferenceValue(Value(value), row);
        value = !value;
    }
    ovp::RunLoop::main().advance(1);
}
BENCHMARK(BM_OneRowWrite)->Unit(benchmark::kMillisecond);

void BM_BurstOf100WritesAndItsNotification(benchmark::State& state) {
    BenchPage bench;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) bench.page->setPreferenceValue(Value(i % 2 == 0), bench.rows[1 + i]);
        ovp::RunLoop::main().advance(0.5);
    }
}
BENCHMARK(BM_BurstOf100WritesAndItsNotification)->Unit(benchmark::kMillisecond);

}  // namespace
