// The web preview's per-request work on the example bundle: building the screen JSON (what every
// poll of the page costs the main thread) and one switch flip answered with the new screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace {

// A fresh device root and the example bundle opened on a manual clock.
struct ExampleSession {
    ExampleSession() {
        root = std::filesystem::temp_directory_path() / "ovp-preview-bench";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        ovp::UIHost::reset();
        ovp::RunLoop::main().reset(std::make_shared<ovp::ManualClock>());
        ovp::DeviceRoot::setRoot(root);
        ovp::Bundle::setPreferredLanguages({"en"});
        session = std::make_unique<ovp::preview::PreviewSession>(OVP_SOURCE_DIR "/examples/ExamplePrefs");
        session->open();
    }
    ~ExampleSession() {
        session.reset();
        ovp::UIHost::reset();
        ovp::RunLoop::main().reset(nullptr);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::unique_ptr<ovp::preview::PreviewSession> session;
};

void BM_ScreenJson(benchmark::State& state) {
    ExampleSession example;
    for (auto _ : state) {
        benchmark::DoNotOptimize(example.session->screen().dump());
    }
}
BENCHMARK(BM_ScreenJson);

void BM_SwitchFlipEvent(benchmark::State& state) {
    ExampleSession example;
    const nlohmann::json flip{{"type", "switch"}, {"section", 1}, {"row", 0}};  // "Shadows"
    for (auto _ : state) {
        benchmark::DoNotOptimize(example.session->handleEvent(flip).dump());
    }
}
BENCHMARK(BM_SwitchFlipEvent);

}  // namespace
