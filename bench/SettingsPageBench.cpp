// Speed of the Settings framework's pages: turning a page plist of N rows into specifiers,
// and a page of N switch rows on the framework's own store laid out with every row's cell
// made and read (each read goes to the preference domain's file), then the index-path
// lookups a table makes for every row. Rows are N = 100 and 1,000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/views/UIWindow.h"

namespace {

using namespace ovp;

// A page plist: a group every 10 rows, switches with a key, a domain and a default.
Dictionary makePage(int64_t rows) {
    Array items;
    for (int64_t index = 0; index < rows; ++index) {
        if (index % 10 == 0) items.push_back(Value(Dictionary{{"cell", Value("PSGroupCell")}, {"label", Value("Group")}}));
        items.push_back(Value(Dictionary{{"cell", Value("PSSwitchCell")},
                                         {"label", Value("Row " + std::to_string(index))},
                                         {"key", Value("key" + std::to_string(index))},
                                         {"defaults", Value("com.bench.tweak")},
                                         {"default", Value(index % 2 == 0)}}));
    }
    return Dictionary{{"title", Value("Bench")}, {"items", Value(std::move(items))}};
}

void BM_SpecifiersFromPlist(benchmark::State& state) {
    Dictionary plist = makePage(state.range(0));
    for (auto _ : state) {
        auto rows = SpecifierPlistLoader::specifiersFromPlist(plist, nullptr, nullptr, "Root");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpecifiersFromPlist)->Arg(100)->Arg(1000);

void BM_PageLayoutReadsEveryRow(benchmark::State& state) {
    auto root = std::filesystem::temp_directory_path() / ("ovp-settings-page-bench-" + std::to_string(::getpid()));
    DeviceRoot::setRoot(root);
    PreferenceStore::setValue("com.bench.tweak", "key0", Value(true));
    Dictionary plist = makePage(state.range(0));
    // A screen tall enough that every row is in view, so every cell is made and read.
    UIHost::reset();
    UIScreen::mainScreen()->setBounds({0, 0, 375, 60.0 * static_cast<double>(state.range(0) + 200)});
    for (auto _ : state) {
        auto page = std::make_shared<PSListController>();
        page->setSpecifiers(SpecifierPlistLoader::specifiersFromPlist(plist, page, nullptr, "Root"));
        auto navigation = std::make_shared<UINavigationController>();
        navigation->initWithRootViewController(page);
        auto window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        benchmark::DoNotOptimize(page->table()->visibleRows().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    UIHost::reset();
    std::error_code error;
    std::filesystem::remove_all(root, error);
}
BENCHMARK(BM_PageLayoutReadsEveryRow)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_IndexPathLookups(benchmark::State& state) {
    auto page = std::make_shared<PSListController>();
    page->setSpecifiers(SpecifierPlistLoader::specifiersFromPlist(makePage(state.range(0)), page, nullptr, "Root"));
    PSSpecifierArray rows = page->specifiers();
    for (auto _ : state) {
        for (const auto& row : rows) {
            auto path = page->indexPathForSpecifier(row);
            if (path) benchmark::DoNotOptimize(page->specifierAtIndexPath(path));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_IndexPathLookups)->Arg(100)->Arg(1000);

}  // namespace
