// `ovp update-check PACKAGE URL [--root DIR] [--json]`: what the library's update check
// finds for a package: the installed version (from the device's package database), the
// version published in the remote version file at URL, and whether an update is offered.
// With --json one object {"installed", "published", "update"} (null for an absent version).
// Exit 0 whether or not there is an update; non-zero, with one line why, only when the
// remote file cannot be had (unreachable, an error status, too large, slow, not a property
// list, not a dictionary), which the library would quietly count as "no update".
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "src/services/OvPPackageManager.h"
#include "tools/ovp/DeviceRootOption.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

using json = nlohmann::ordered_json;

struct UpdateCheckOptions {
    std::string package;
    std::string url;
    std::string root;
    bool json = false;
};

json versionJson(const std::optional<std::string>& version) {
    return version ? json(*version) : json(nullptr);
}

void run(const UpdateCheckOptions& options) {
    useDeviceRoot("update-check", options.root);
    auto check = OvPPackageManager::checkForUpdate(options.package, options.url);
    if (!check) throw CommandError("update-check: " + options.url + ": " + check.error().description);
    std::string out;
    if (options.json) {
        json object = json::object();
        object["installed"] = versionJson(check->installed);
        object["published"] = versionJson(check->published);
        object["update"] = check->update;
        out = object.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    } else {
        out = "installed  " + check->installed.value_or("(not installed)") + "\n";
        out += "published  " + check->published.value_or("(none: the file has no text \"Version\")") + "\n";
        out += std::string("update     ") + (check->update ? "yes" : "no") + "\n";
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        throw CommandError("update-check: cannot write standard output");
    }
}

const VerbRegistration registration(92, {"update-check"}, [](CLI::App& app) {
    auto options = std::make_shared<UpdateCheckOptions>();
    CLI::App* command =
        app.add_subcommand("update-check", "Compare a package's installed version with its remote version file");
    command->add_option("PACKAGE", options->package, "the package identifier, such as com.example.tweak")->required();
    command->add_option("URL", options->url, "the http(s) address of the remote version file")->required();
    command->add_option("--root", options->root, "the device root folder");
    command->add_flag("--json", options->json, "print one JSON object");
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
