// `ovp run BUNDLE EVENTS.json [--root DIR] [--plist NAME] [--lang CODE] [--standins FILE]`: opens a preference
// bundle in the headless Settings app, applies a list of events to it (a JSON array of exactly
// the bodies that the web preview's POST /api/event takes) and prints the screen JSON after each
// one, one line per event, so that a bundle author's CI can click through a page and diff the
// result. An event that cannot apply (no such row, a disabled row, a modal in the way) is
// reported in its line's "error" ("ok" false) and the run goes on; the exit status is then 1.
//
// The page's clock is a manual one: time moves only with {"type": "advance", "seconds": N}, so
// debounced notifications and delayed steps come out the same on every run. Wall-clock times
// are left out of the lines for the same reason.
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::cli {
namespace {

struct RunOptions {
    std::string bundle;
    std::string events;
    std::string root;
    std::string plist;
    std::string language;
    std::string standIns;
};

// Largest events file read.
constexpr size_t kMaximumEventsFileBytes = size_t{64} << 20;

void dropWallClockTimes(nlohmann::json& screen) {
    for (const char* list : {"notifications", "requests"}) {
        if (!screen.contains(list)) continue;
        for (auto& entry : screen[list]) entry.erase("time");
    }
}

void printLine(const nlohmann::json& screen) {
    const std::string line = screen.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fputs(line.c_str(), stdout);
}

void run(const RunOptions& options) {
    auto bytes = FileSystem::readFile(options.events, kMaximumEventsFileBytes);
    if (!bytes) throw CommandError("run: " + options.events + ": " + bytes.error().description);
    const nlohmann::json events = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (events.is_discarded()) throw CommandError("run: " + options.events + " is not JSON");
    if (!events.is_array()) throw CommandError("run: " + options.events + " holds no array of events");

    if (!options.root.empty()) {
        if (FileSystem::entryExists(options.root) && !FileSystem::isDirectory(options.root)) {
            throw CommandError("run: device root " + options.root + " is not a folder");
        }
        if (auto made = FileSystem::createDirectories(options.root); !made) {
            throw CommandError("run: cannot make the device root " + options.root + ": " + made.error().description);
        }
        DeviceRoot::setRoot(options.root);
    }
    UIHost::reset();
    RunLoop::main().reset(std::make_shared<ManualClock>());
    preview::PreviewSession::Options sessionOptions;
    if (!options.plist.empty()) sessionOptions.plistName = options.plist;
    sessionOptions.language = chooseLanguage(options.language);
    if (!options.standIns.empty()) sessionOptions.standInsFile = options.standIns;
    preview::PreviewSession session(options.bundle, sessionOptions);
    session.open();
    if (!session.isOpen()) {
        const auto messages = session.messages();
        throw CommandError("run: " + (messages.empty() ? options.bundle + " does not open" : messages.back().text));
    }

    size_t failed = 0;
    for (const nlohmann::json& event : events) {
        nlohmann::json screen = session.handleEvent(event);
        if (screen.value("ok", false) != true) ++failed;
        dropWallClockTimes(screen);
        printLine(screen);
    }
    if (std::fflush(stdout) != 0) throw CommandError("run: cannot write standard output");
    if (failed > 0) {
        throw CommandError("run: " + std::to_string(failed) + " of " + std::to_string(events.size()) +
                           " events could not apply (see their \"error\")");
    }
}

const VerbRegistration registration(75, {"run"}, [](CLI::App& app) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* command =
        app.add_subcommand("run", "Apply a list of preview events to a bundle's pages and print the screen after each");
    command->add_option("BUNDLE", options->bundle, "bundle folder (installed or source form) or entry file")->required();
    command->add_option("EVENTS", options->events, "JSON file: an array of events as POST /api/event takes them")
        ->required();
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    command->add_option("--plist", options->plist, "show this plist of the bundle as the first page");
    addLanguageOption(command, options->language);
    command->add_option("--standins", options->standIns, "stand-in file answering for the bundle's own code");
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
