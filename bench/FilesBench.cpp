// Speed of the file and process helpers: mapping a device path (with its link checks),
// atomic writes (temporary file, fsync, rename) and whole reads of preference-sized files,
// an OvPFileManager copy into place, and running a program to collect its output.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "src/services/OvPFileManager.h"
#include "src/services/OvPProcessManager.h"

namespace {

namespace fs = std::filesystem;

// A device root for the whole run, removed at exit.
char rootFolder[] = "/tmp/ovp-bench-files-XXXXXX";

// The first call creates the folder and points the device root at it; later calls return the same
// path, as a static local is initialised once. A benchmark must call this before it uses a device
// path, or the path would not be mapped into the temporary folder.
const fs::path& benchRoot() {
    static const fs::path root = [] {
        // mkdtemp writes the chosen name over the X characters, so the template has to be a
        // writable array.
        if (!::mkdtemp(rootFolder)) std::abort();
        // atexit takes a plain function, so the lambda can capture nothing and reads the folder's
        // name from the global array.
        std::atexit([] {
            std::error_code ignored;
            // The overload with an error code reports failure without throwing; an exception
            // leaving an exit handler would end the process abnormally.
            fs::remove_all(rootFolder, ignored);
        });
        fs::create_directories(fs::path(rootFolder) / "var/mobile/Library/Preferences");
        ovp::DeviceRoot::setRoot(rootFolder);
        return fs::path(rootFolder);
    }();
    return root;
}

void BM_HostPath(benchmark::State& state) {
    // Called for its effect alone: the mapping below needs the device root in place.
    benchRoot();
    for (auto _ : state) {
        auto mapped = ovp::DeviceRoot::hostPath("/User/Library/Preferences/com.example.tweak.plist");
        benchmark::DoNotOptimize(mapped);
    }
}
BENCHMARK(BM_HostPath);

void BM_WriteFileAtomically(benchmark::State& state) {
    fs::path file = benchRoot() / "var/mobile/Library/Preferences/write.plist";
    ovp::Bytes bytes(static_cast<size_t>(state.range(0)), 'p');
    for (auto _ : state) {
        // From the second iteration on the file already exists, so nearly all the measured writes
        // are replacements.
        auto written = ovp::FileSystem::writeFileAtomically(file, bytes);
        if (!written) state.SkipWithError(written.error().description.c_str());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteFileAtomically)->Arg(4096)->Arg(1 << 20);

void BM_ReadFile(benchmark::State& state) {
    // The file is written once before the loop, so the reads can be served from the system's page
    // cache and need not reach the disk.
    fs::path file = benchRoot() / "var/mobile/Library/Preferences/read.plist";
    (void)ovp::FileSystem::writeFileAtomically(file, ovp::Bytes(static_cast<size_t>(state.range(0)), 'r'));
    for (auto _ : state) {
        auto read = ovp::FileSystem::readFile(file);
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadFile)->Arg(4096)->Arg(1 << 20);

void BM_CopyIntoPlace(benchmark::State& state) {
    fs::path source = benchRoot() / "var/mobile/Library/Preferences/source.plist";
    (void)ovp::FileSystem::writeFileAtomically(source, ovp::Bytes(4096, 's'));
    for (auto _ : state) {
        // Declared inside the loop so that each copy starts with no error and an earlier failure
        // is not reported again.
        std::optional<ovp::Error> error;
        // The source was written under var/mobile but is named through /User, so this relies on
        // the device root mapping one to the other.
        ovp::OvPFileManager::copyFileAtPath("/User/Library/Preferences/source.plist",
                                            "/User/Library/Backups/com.example/copy.plist", true, &error);
        if (error) state.SkipWithError(error->description.c_str());
    }
}
BENCHMARK(BM_CopyIntoPlace);

void BM_ProcessOutput(benchmark::State& state) {
    // With an argument of 0 the script prints nothing, which leaves the cost of starting and
    // collecting a process; 1 << 20 adds the transfer of 1 MiB.
    std::string script = "head -c " + std::to_string(state.range(0)) + " /dev/zero";
    for (auto _ : state) {
        auto output = ovp::OvPProcessManager::dataFromProcessAtPath("/bin/sh", nullptr, {"-c", script});
        if (!output || output->size() != static_cast<size_t>(state.range(0))) state.SkipWithError("short output");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProcessOutput)->Arg(0)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
