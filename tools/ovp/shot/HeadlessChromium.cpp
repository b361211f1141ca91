// Screenshots with headless chromium (see HeadlessChromium.h).
#include "tools/ovp/shot/HeadlessChromium.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/loop/Timer.h"
#include "platform/foundation/process/FileHandle.h"
#include "platform/foundation/process/Task.h"

namespace ovp::shot {
namespace fs = std::filesystem;

namespace {

// Milliseconds of page time chromium lets pass (scripts, timers, requests) before the shot.
constexpr const char* kVirtualTimeBudget = "5000";
// The smallest PNG: signature, header chunk and end chunk.
constexpr size_t kSmallestPng = 8 + 25 + 12;

// Every failure of the file goes out through this one shape, domain OvPShot and code 1, so callers
// can tell failures apart only by the text.
Error shotError(const std::string& text) { return Error("OvPShot", 1, text); }

// The regular-file test is needed beside X_OK because a folder that can be searched passes X_OK
// too.
bool isExecutable(const fs::path& path) { return FileSystem::isRegularFile(path) && access(path.c_str(), X_OK) == 0; }

// A name without "/" is looked for on PATH; anything else is a path.
std::optional<std::string> resolve(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) {
        // A relative path such as ./chromium is made full against the current folder, so the
        // result still names the same file if the working folder changes later.
        if (isExecutable(program)) return fs::absolute(program).string();
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // With "/a:/b" the first pass takes "/a" and moves start to 3, and the second finds no colon,
    // takes "/b" and breaks. The test is <= because a trailing colon leaves start equal to the
    // size, where substr still gives an empty string.
    while (start <= folders.size()) {
        size_t colon = folders.find(':', start);
        std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // The first folder that holds an executable file wins. Empty entries, which a shell would
        // read as the current folder, are skipped.
        if (!folder.empty() && isExecutable(fs::path(folder) / program)) return (fs::path(folder) / program).string();
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

// A private folder for chromium's profile and the picture; removed when done.
class TemporaryFolder {
public:
    // When the folder cannot be made, path_ stays empty. screenshot() tests for that before it
    // starts anything, and the destructor then removes nothing.
    TemporaryFolder() {
        if (auto made = FileSystem::createPrivateFolder("ovp-shot")) path_ = *made;
    }
    ~TemporaryFolder() {
        // The overload that takes an error code is used so that a failed removal does not throw
        // out of the destructor.
        std::error_code error;
        if (!path_.empty()) fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

// The first source that names a program decides. A requested name that does not resolve is an
// error even when the setting or PATH would offer a working chromium, so a mistyped name is
// reported and not silently replaced.
Result<std::string> HeadlessChromium::locate(const std::string& requested) {
    if (!requested.empty()) {
        if (auto found = resolve(requested)) return *found;
        return shotError("chromium \"" + requested + "\" is not an executable program");
    }
    // A setting that is present but empty counts as absent, and the search goes on to the usual
    // names.
    if (const char* setting = std::getenv(kSettingName); setting && *setting) {
        if (auto found = resolve(setting)) return *found;
        return shotError(std::string(kSettingName) + " names \"" + setting + "\", which is not an executable program");
    }
    for (const char* name : {"chromium", "chromium-browser"}) {
        if (auto found = resolve(name)) return *found;
    }
    return shotError("chromium is not installed (Debian: apt-get install chromium); or name the program with " +
                     std::string(kSettingName) + " or --chromium");
}

// Chromium writes into the temporary folder, and the picture is copied to request.output only
// after every check has passed, so a failed run leaves an older output as it was. Each return path
// removes the folder through its destructor.
Status HeadlessChromium::screenshot(const std::string& program, const Request& request) {
    TemporaryFolder folder;
    if (folder.path().empty()) return shotError("cannot make a temporary folder for chromium");
    fs::path picture = folder.path() / "shot.png";
    std::vector<std::string> arguments{"--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                                       "--no-default-browser-check", "--disable-extensions", "--mute-audio",
                                       "--user-data-dir=" + (folder.path() / "profile").string(),
                                       "--window-size=" + std::to_string(request.width) + "," +
                                           std::to_string(request.height),
                                       std::string("--virtual-time-budget=") + kVirtualTimeBudget,
                                       "--screenshot=" + picture.string()};
    // Chromium's sandbox cannot start as root; everyone else keeps it.
    if (geteuid() == 0) arguments.insert(arguments.begin() + 1, "--no-sandbox");
    // The address goes last, after the switches, including the one inserted for root.
    arguments.push_back(request.url);

    auto task = Task::create();
    task->setLaunchPath(program);
    task->setArguments(arguments);
    task->setStandardInput(FileHandle::fileHandleWithNullDevice());
    task->setStandardOutput(FileHandle::fileHandleWithNullDevice());
    task->setStandardError(FileHandle::fileHandleWithNullDevice());
    // Set before launch, since chromium may exit at once; a handler set later could miss that exit
    // and leave the loop below running.
    task->setTerminationHandler([](const std::shared_ptr<Task>&) { RunLoop::main().stop(); });
    if (auto launched = task->launch(); !launched) return shotError("chromium does not start: " + launched.error().description);
    std::atomic<bool> timedOut = false;
    // The watchdog does not stop the loop itself. It terminates chromium, whose exit then runs the
    // termination handler, so a timeout and a normal end leave the loop the same way.
    auto watchdog = Timer::scheduledTimerWithTimeInterval(kTimeoutSeconds, false, [&](Timer&) {
        timedOut = true;
        task->terminate();
    });
    RunLoop::main().run();  // returns at once when chromium has already stopped it
    // Another stop() on the main loop could end run() early, so the exit is awaited here before
    // the reason and status are read.
    task->waitUntilExit();
    // The timer's closure refers to timedOut and task in this stack frame, so it must not fire
    // after the function returns.
    watchdog->invalidate();

    // Tested before the exit status, because a chromium stopped by the watchdog would otherwise be
    // reported as a plain failure. The cast makes the text "90 s" and not "90.000000 s".
    if (timedOut) return shotError("chromium took longer than " + std::to_string(static_cast<int>(kTimeoutSeconds)) + " s");
    if (task->terminationReason() != Task::TerminationReason::Exit || task->terminationStatus() != 0)
        return shotError("chromium failed (status " + std::to_string(task->terminationStatus()) + ")");
    auto bytes = FileSystem::readFile(picture);
    // A zero exit status does not prove that a picture exists. Anything under 8 + 25 + 12 = 45
    // bytes cannot be a PNG; larger files are not decoded here.
    if (!bytes || bytes->size() < kSmallestPng) return shotError("chromium wrote no screenshot");
    if (auto written = FileSystem::writeFileAtomically(request.output, *bytes); !written)
        return shotError("cannot write " + request.output.string() + ": " + written.error().description);
    return success();
}

}  // namespace ovp::shot
