// `ovp preview BUNDLE [--root DIR] [--port N] [--plist NAME] [--lang CODE] [--standins FILE]
//  [--avatar-server URL] [--paste-server URL]`:
// opens a preference bundle in the headless Settings app and serves its pages as a web page on
// http://127.0.0.1:PORT/ until interrupted. The address goes to standard output as one line (with
// the port really bound, for --port 0), after what is said on standard error, so it is the last
// line a user sees. Edits of the bundle's files on disk show within a second.
//
// Threads: this thread becomes the main thread and runs the main run loop on the real clock;
// the server's threads hand every request to it; a waiter thread ends the loop on SIGINT or
// SIGTERM so the server stops cleanly.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/preview/PreviewCells.h"
#include "tools/ovp/preview/PreviewClock.h"
#include "tools/ovp/preview/PreviewServer.h"
#include "tools/ovp/preview/PreviewServices.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::cli {
namespace {

int stopPipe[2] = {-1, -1};

extern "C" void onStopSignal(int) {
    const char byte = 's';
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

struct PreviewOptions {
    std::string bundle;
    std::string root;
    std::string avatarServer;
    std::string pasteServer;
    std::string plist;
    std::string language;
    std::string standIns;
    int port = 8765;
};

// How often the bundle's files are looked at for edits.
constexpr double kEditCheckSeconds = 0.25;

void run(const PreviewOptions& options) {
    if (!options.avatarServer.empty() && !preview::PreviewCells::useAvatarServer(options.avatarServer)) {
        throw CommandError("preview: --avatar-server " + options.avatarServer + " is not an http(s) address");
    }
    if (!options.pasteServer.empty() && !preview::PreviewServices::usePasteServer(options.pasteServer)) {
        throw CommandError("preview: --paste-server " + options.pasteServer + " is not an http(s) address");
    }
    if (!options.root.empty()) {
        if (!FileSystem::isDirectory(options.root)) {
            if (auto made = FileSystem::createDirectories(options.root); !made) {
                throw CommandError("preview: cannot make the device root " + options.root + ": " +
                                   made.error().description);
            }
        }
        DeviceRoot::setRoot(options.root);
    }

    // SIGINT and SIGTERM write a byte to a pipe (all a signal handler may safely do); the waiter
    // thread reads it and stops the main run loop, so the server shuts down in order.
    if (pipe(stopPipe) != 0) throw CommandError("preview: cannot make a pipe for signals");
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    preview::PreviewSession::Options sessionOptions;
    if (!options.plist.empty()) sessionOptions.plistName = options.plist;
    sessionOptions.language = chooseLanguage(options.language);
    if (!options.standIns.empty()) sessionOptions.standInsFile = options.standIns;
    RunLoop::main().reset(std::make_shared<preview::PreviewClock>());
    preview::PreviewSession session(options.bundle, sessionOptions);
    session.open();
    auto edits = RunLoop::main().scheduleTimer(kEditCheckSeconds, true, [&session](Timer&) { session.checkForEdits(); });
    preview::PreviewServer server(session);
    auto port = server.start(options.port);
    if (!port) throw CommandError("preview: " + port.error().description);

    std::thread waiter([] {
        char byte = 0;
        while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
        }
        RunLoop::main().stop();
    });
    // A bundle that does not load is shown in the page; it is said here too.
    for (const auto& message : session.messages()) {
        if (message.isError) std::fprintf(stderr, "ovp: preview: %s\n", message.text.c_str());
    }
    std::fprintf(stderr, "ovp: previewing %s on the device root %s; press Ctrl-C to stop\n", options.bundle.c_str(),
                 DeviceRoot::root().c_str());
    std::fflush(stderr);
    std::printf("http://127.0.0.1:%d/\n", *port);
    std::fflush(stdout);

    RunLoop::main().run();
    edits->invalidate();
    server.stop();
    // The waiter returned after the signal that stopped the loop.
    if (waiter.joinable()) waiter.join();
}

const VerbRegistration registration(80, {"preview"}, [](CLI::App& app) {
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* command = app.add_subcommand("preview", "Serve a preference bundle's pages as a web page on 127.0.0.1");
    command->add_option("BUNDLE", options->bundle, "bundle folder (installed or source form) or entry file")->required();
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    command->add_option("--avatar-server", options->avatarServer,
                        "fetch developer avatars from this http(s) server instead of the real services");
    command->add_option("--paste-server", options->pasteServer,
                        "upload shared tweak lists to this http(s) server instead of the paste service");
    command->add_option("--standins", options->standIns, "stand-in file answering for the bundle's own code");
    command->add_option("--port", options->port, "port to listen on (0: any free port)")
        ->check(CLI::Range(0, 65535));
    command->add_option("--plist", options->plist, "show this plist of the bundle as the first page");
    addLanguageOption(command, options->language);
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
