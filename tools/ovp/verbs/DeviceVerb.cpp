// `ovp device [--root DIR] [--machine ID] [--system-version VERSION]`: the device information
// block that support mails start with, for the device the library believes it runs on (an
// iPhone X, iPhone10,3, on 11.1.2 unless told otherwise). A machine identifier the model
// table does not hold prints as "(null)" in the name line, as on a device, and is noted on
// standard error.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/ui/app/UIDevice.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "tools/ovp/DeviceRootOption.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

struct DeviceOptions {
    std::string root;
    std::string machine;
    std::string systemVersion;
};

void run(const DeviceOptions& options) {
    useDeviceRoot("device", options.root);
    auto device = UIDevice::currentDevice();
    if (!options.machine.empty()) device->setMachineIdentifier(options.machine);
    if (!options.systemVersion.empty()) device->setSystemVersion(options.systemVersion);
    const std::string block = OvPDeviceInformationManager::deviceInformationString();
    if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size() || std::fflush(stdout) != 0) {
        throw CommandError("device: cannot write standard output");
    }
    if (!OvPDeviceInformationManager::modelNameForMachineIdentifier(device->machineIdentifier())) {
        std::fprintf(stderr, "note: the model table has no name for \"%s\"\n", device->machineIdentifier().c_str());
    }
}

const VerbRegistration registration(90, {"device"}, [](CLI::App& app) {
    auto options = std::make_shared<DeviceOptions>();
    CLI::App* command = app.add_subcommand("device", "Print the device information block of support mails");
    command->add_option("--root", options->root, "the device root folder");
    command->add_option("--machine", options->machine, "the machine identifier, such as iPhone10,6");
    command->add_option("--system-version", options->systemVersion, "the system version, such as 11.1.2");
    command->callback([options] { run(*options); });
});

}  // namespace
}  // namespace ovp::cli
