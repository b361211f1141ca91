// `ovp lint BUNDLE [--json] [--root DIR]`: reads every plist, strings table and entry file of
// a preference bundle (installed or source form) with the platform's own readers and reports
// what the device would do wrong with them, one finding a line:
//   SEVERITY CODE FILE[:LINE]: message
// or, with --json, {"findings": [{"code", "severity", "file", "line", "message"}, ...]}
// ("line" is null for a finding about a whole file). Exit status: 0 without errors (warnings
// allowed), 1 with at least one error, 2 when the bundle cannot be read at all. The checks
// are in tools/ovp/lint, one class per job.
#include <cstdio>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/ui/host/UIHost.h"
#include "tools/ovp/VerbRegistry.h"
#include "tools/ovp/lint/BundleLinter.h"
#include "tools/ovp/lint/LintBundle.h"

namespace ovp::cli {
namespace {

// Exit status when the bundle cannot be read.
constexpr int kUnreadable = 2;

struct LintOptions {
    std::string bundle;
    std::string root;
    bool json = false;
};

void run(const LintOptions& options) {
    if (!options.root.empty()) {
        if (!FileSystem::isDirectory(options.root))
            throw CommandError("lint: device root " + options.root + " is not a folder", kUnreadable);
        DeviceRoot::setRoot(options.root);
    }
    UIHost::reset();
    auto opened = lint::LintBundle::open(options.bundle);
    if (!opened) throw CommandError("lint: " + opened.error().description, kUnreadable);
    lint::LintReport report = lint::BundleLinter::lint(**opened, !options.root.empty());
    std::string out = options.json ? report.json() : report.text();
    std::fputs(out.c_str(), stdout);
    if (std::fflush(stdout) != 0) throw CommandError("lint: cannot write to standard output");
    if (report.hasErrors()) {
        throw CommandError("lint: " + std::to_string(report.count(lint::Severity::Error)) + " error(s), " +
                           std::to_string(report.count(lint::Severity::Warning)) + " warning(s)");
    }
}

const VerbRegistration registration(65, {"lint"}, [](CLI::App& app) {
    auto options = std::make_shared<LintOptions>();
    auto* lint = app.add_subcommand("lint", "Check a preference bundle's plists, strings tables and entry");
    lint->add_option("BUNDLE", options->bundle, "Bundle folder (installed or source form), source tree or entry plist")
        ->required();
    lint->add_flag("--json", options->json, "Print one JSON object");
    lint->add_option("--root", options->root, "Device root to find images named by absolute device paths under");
    lint->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
