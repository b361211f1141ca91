// `ovp fonts [--root DIR]` and `ovp fonts add URL [--root DIR]`: the custom fonts every tweak's
// font rows share. The first prints the font names as a font row offers them (the system faces,
// the downloaded files' names and every known face, sorted as the page sorts them); the second
// downloads a font file as the fonts page's "Add Font" does, through that page, and prints where
// it was stored and the faces it brought. A refused address or a failed download, which the page
// only answers by closing its progress alert, is one line here and a non-zero exit.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/text/CTFontManager.h"
#include "platform/ui/views/UIWindow.h"
#include "src/appearance/OvPListControllerFonts.h"
#include "src/appearance/UIFontCustomFont.h"
#include "src/pages/OvListFontsController.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

struct FontsOptions {
    std::string root;
    std::string url;
};

// Longest a download may take before the command gives up (the page's own limit and a margin).
constexpr double kDownloadWaitLimit = OvListFontsController::kDownloadTimeout + 10.0;

void useRoot(const std::string& root, const char* verb) {
    if (root.empty()) return;
    if (FileSystem::entryExists(root) && !FileSystem::isDirectory(root)) {
        throw CommandError(std::string(verb) + ": device root " + root + " is not a folder");
    }
    DeviceRoot::setRoot(root);
}

void list(const FontsOptions& options) {
    useRoot(options.root, "fonts");
    for (const auto& name : OvPListControllerFonts::buildFontNames()) std::printf("%s\n", name.c_str());
    if (std::fflush(stdout) != 0) throw CommandError("fonts: cannot write standard output");
}

void add(const FontsOptions& options) {
    useRoot(options.root, "fonts add");
    RunLoop::main().reset(nullptr);
    auto url = Url::URLWithString(options.url);
    if (!url) throw CommandError("fonts add: \"" + options.url + "\" is not an address");
    std::string refusal;
    if (!OvListFontsController::fontFileNameForURL(*url, &refusal)) throw CommandError("fonts add: " + refusal);

    // The fonts page in a window of its own, as the Settings app would show it.
    auto page = std::make_shared<OvListFontsController>();
    page->init();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    std::fprintf(stderr, "fonts add: downloading %s\n", url->absoluteString().c_str());
    page->downloadFontWithURL(url);
    RunLoop::main().runUntil([&] { return !page->isDownloading(); }, kDownloadWaitLimit);
    RunLoop::main().runUntilIdle();
    if (page->isDownloading()) throw CommandError("fonts add: the download did not finish in time");
    if (!page->lastDownloadFailure().empty()) throw CommandError("fonts add: " + page->lastDownloadFailure());

    std::printf("%s\n", page->lastDownloadedPath().c_str());
    auto faces = UIFontCustomFont::registerFontFromURL(Url::fileURLWithPath(page->lastDownloadedPath()));
    if (faces) {
        for (const auto& face : *faces) std::printf("%s\n", face.c_str());
    }
    if (std::fflush(stdout) != 0) throw CommandError("fonts add: cannot write standard output");
}

const VerbRegistration registration(60, {"fonts"}, [](CLI::App& app) {
    auto options = std::make_shared<FontsOptions>();
    CLI::App* command = app.add_subcommand("fonts", "List the custom fonts font rows offer, or add one");
    command->add_option("--root", options->root, "device root folder (default: the shared one)");
    CLI::App* addCommand = command->add_subcommand("add", "Download a font file as \"Add Font\" does");
    addCommand->add_option("URL", options->url, "direct http(s) address of a .ttf, .otf, .ttc or .otc file")
        ->required();
    addCommand->add_option("--root", options->root, "device root folder (default: the shared one)");
    addCommand->callback([options] { add(*options); });
    command->callback([options, addCommand] {
        if (addCommand->parsed()) return;
        list(*options);
    });
});

}  // namespace
}  // namespace ovp::cli
