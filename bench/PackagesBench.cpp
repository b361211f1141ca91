// Speed of the package lists on a device with many packages: reading the database and
// making the tool's selections and listing in process, and the library's condensed and full
// lists through the package tool (a child process per list), for 100 to 5000 packages.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/packages/DpkgQuery.h"
#include "platform/foundation/packages/DpkgStatusFile.h"
#include "src/services/OvPDeviceInformationManager.h"

namespace {

namespace fs = std::filesystem;

// A database of `count` packages, a third of them the user's own, with multi-line
// descriptions as real ones have.
std::string database(int64_t count) {
    std::string text;
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = i % 3 == 0 ? "com.example.tweak" + std::to_string(i) : "lib" + std::to_string(i);
        text += "Package: " + name + "\nStatus: install ok installed\nPriority: optional\nSection: Tweaks\n"
                "Installed-Size: 120\nMaintainer: Example <dev@example.com>\nArchitecture: iphoneos-arm\n"
                "Version: 1." + std::to_string(i) + "-1\nDepends: mobilesubstrate (>= 0.9.5000), preferenceloader\n"
                "Description: package number " + std::to_string(i) + "\n A longer description line.\n .\n"
                " And another paragraph.\n\n";
    }
    return text;
}

class BenchDevice {
public:
    explicit BenchDevice(int64_t count) {
        path_ = fs::temp_directory_path() / ("ovp-bench-packages-" + std::to_string(::getpid()));
        fs::create_directories(path_ / "var/lib/dpkg");
        std::ofstream(path_ / "var/lib/dpkg/status") << database(count);
        ovp::DeviceRoot::setRoot(path_);
    }
    ~BenchDevice() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }

private:
    fs::path path_;
};

void ReadDatabaseAndSelections(benchmark::State& state) {
    const std::string text = database(state.range(0));
    for (auto _ : state) {
        auto records = ovp::DpkgStatusFile::parse(text);
        benchmark::DoNotOptimize(ovp::DpkgQuery::selections(*records, {}).output.size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadDatabaseAndSelections)->Arg(100)->Arg(1000)->Arg(5000);

void CondensedListThroughTheTool(benchmark::State& state) {
    BenchDevice device(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ovp::OvPDeviceInformationManager::devicePackageListCondensed().size());
}
BENCHMARK(CondensedListThroughTheTool)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void FullListThroughTheTool(benchmark::State& state) {
    BenchDevice device(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(ovp::OvPDeviceInformationManager::devicePackageList()->size());
}
BENCHMARK(FullListThroughTheTool)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
