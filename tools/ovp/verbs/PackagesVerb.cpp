// `ovp packages [--condensed] [--root DIR]`: the device's package list as support mails
// attach it: the package manager's full listing, or with --condensed the list of the user's
// own packages that tweak-list sharing copies. Both come from the device's package database
// (<root>/var/lib/dpkg/status) through the package tool built with the project; a database
// that is missing or does not read is one line on standard error and a non-zero exit, where
// the library itself would quietly give the tool's complaint or the bare header.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/packages/DpkgStatusFile.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "tools/ovp/DeviceRootOption.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

struct PackagesOptions {
    std::string root;
    bool condensed = false;
};

constexpr const char* kDatabasePath = "/var/lib/dpkg/status";

void checkDatabase() {
    auto path = DeviceRoot::hostPath(kDatabasePath);
    if (!path) throw CommandError("packages: " + path.error().description);
    if (!FileSystem::exists(*path)) {
        throw CommandError("packages: the device has no package database: " + path->string() + " does not exist");
    }
    auto bytes = FileSystem::readFile(*path, DpkgStatusFile::kMaximumSize);
    if (!bytes) throw CommandError("packages: " + bytes.error().description);
    auto records = DpkgStatusFile::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!records) throw CommandError("packages: " + path->string() + ": " + records.error().description);
}

void run(const PackagesOptions& options) {
    useDeviceRoot("packages", options.root);
    checkDatabase();
    std::string text;
    if (options.condensed) {
        text = OvPDeviceInformationManager::devicePackageListCondensed();
    } else {
        auto list = OvPDeviceInformationManager::devicePackageList();
        if (!list) throw CommandError("packages: the package tool (/usr/bin/dpkg) could not be run");
        text = std::move(*list);
    }
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        throw CommandError("packages: cannot write standard output");
    }
}

const VerbRegistration registration(91, {"packages"}, [](CLI::App& app) {
    auto options = std::make_shared<PackagesOptions>();
    CLI::App* command = app.add_subcommand("packages", "Print the device's package list, full or condensed");
    command->add_flag("--condensed", options->condensed, "only the user's own packages, as tweak-list sharing copies them");
    command->add_option("--root", options->root, "the device root folder");
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
