// `ovp shot BUNDLE [-o FILE.png] [--plist NAME] [--lang CODE] [--dark] [--width PX] [--root DIR]
// [--standins FILE] [--chromium PROGRAM]`: renders a bundle's page as the web preview shows it into a PNG, for
// READMEs, release notes and golden-image tests. The preview runs inside this process on a
// free port of 127.0.0.1 for as long as the shot takes; Debian's chromium draws it headless
// (HeadlessChromium). --dark draws the Settings app's dark appearance; the height follows the
// page's rows. Values come from the device root (--root, else the shared one), as in `page`,
// which the shot leaves as it was.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RealClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/preview/PreviewBundleOverlay.h"
#include "tools/ovp/preview/PreviewServer.h"
#include "tools/ovp/preview/PreviewSession.h"
#include "tools/ovp/shot/HeadlessChromium.h"

namespace ovp::cli {
namespace {

struct ShotOptions {
    std::string bundle;
    std::string output = "shot.png";
    std::string plist;
    std::string language;
    std::string root;
    std::string chromium;
    std::string standIns;
    bool dark = false;
    int width = 390;
};

// Points of the screen the page takes: the bar, each group's header, rows and footer.
int pageHeight(const nlohmann::json& screen) {
    constexpr int kBar = 56, kRow = 44, kGroupGap = 35, kFooter = 40, kEnd = 40, kMinimum = 480, kMaximum = 6000;
    int height = kBar + kEnd;
    for (const auto& group : screen.value("groups", nlohmann::json::array())) {
        height += kGroupGap;
        for (const auto& row : group.value("rows", nlohmann::json::array())) {
            height += std::max(kRow, static_cast<int>(row.value("height", 44.0)));
        }
        if (group.contains("footer") && group["footer"].is_string()) height += kFooter;
    }
    return std::clamp(height, kMinimum, kMaximum);
}

void run(const ShotOptions& options) {
    auto program = shot::HeadlessChromium::locate(options.chromium);
    if (!program) throw CommandError("shot: " + program.error().description);
    if (!options.root.empty()) {
        if (!FileSystem::isDirectory(options.root)) throw CommandError("shot: device root " + options.root + " is not a folder");
        DeviceRoot::setRoot(options.root);
    }
    if (!options.language.empty()) Bundle::setPreferredLanguages({options.language});
    std::signal(SIGPIPE, SIG_IGN);
    UIHost::reset();
    RunLoop::main().reset(std::make_shared<RealClock>());

    SettingsApp::Options appOptions;
    if (!options.plist.empty()) appOptions.plistName = options.plist;
    if (!options.standIns.empty()) appOptions.standInsFile = options.standIns;
    // The bundle's files go beside the root for the shot's length: a picture changes no device.
    // (The session installs them again, into the overlay, and says why when they are not.)
    auto overlay = preview::PreviewBundleOverlay::install(options.bundle);
    if (!overlay) throw CommandError("shot: " + overlay.error().description);
    preview::PreviewSession session(options.bundle, appOptions);
    session.open();
    if (!session.navigationController()) {
        std::string why = "the bundle does not load";
        for (const auto& message : session.messages()) {
            if (message.isError) why = message.text;
        }
        throw CommandError("shot: " + why);
    }
    preview::PreviewServer server(session);
    auto port = server.start(0);
    if (!port) throw CommandError("shot: " + port.error().description);

    shot::HeadlessChromium::Request request;
    request.url = "http://127.0.0.1:" + std::to_string(*port) + "/?shot=1" + (options.dark ? "&dark=1" : "");
    request.width = options.width;
    request.height = pageHeight(session.screen());
    request.output = options.output;
    auto taken = shot::HeadlessChromium::screenshot(*program, request);
    server.stop();
    if (!taken) throw CommandError("shot: " + taken.error().description);
    std::printf("%s\n", options.output.c_str());
    if (std::fflush(stdout) != 0) throw CommandError("shot: cannot write to standard output");
}

const VerbRegistration registration(85, {"shot"}, [](CLI::App& app) {
    auto options = std::make_shared<ShotOptions>();
    auto* shot = app.add_subcommand("shot", "Render a bundle's page as the preview shows it to a PNG (headless chromium)");
    shot->add_option("BUNDLE", options->bundle, "Bundle folder (installed or source form), source tree or entry plist")
        ->required();
    shot->add_option("-o,--output", options->output, "PNG file to write (default: shot.png)");
    shot->add_option("--plist", options->plist, "Show this plist of the bundle instead of its first page");
    shot->add_option("--lang", options->language, "Language of the page (\"de\"); the current language by default");
    shot->add_flag("--dark", options->dark, "Draw the dark appearance");
    shot->add_option("--width", options->width, "Width of the picture in CSS pixels (default 390)")
        ->check(CLI::Range(240, 2400));
    shot->add_option("--root", options->root, "Device root folder the values are read from");
    shot->add_option("--standins", options->standIns, "Stand-in file answering for the bundle's own code");
    shot->add_option("--chromium", options->chromium,
                     "The chromium program (default: $OVP_CHROMIUM, else chromium on PATH)");
    shot->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
