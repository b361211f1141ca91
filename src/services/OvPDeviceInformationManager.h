// OvPDeviceInformationManager: the texts a support request needs about the device: the
// device information block (model, machine identifier, system version, framed by rules of
// em dashes), the package manager's full listing and the condensed list of the user's own
// packages. The support mail attaches them; tweak-list sharing copies or uploads the
// condensed list. Nothing is kept: each text is made afresh on every call.
//
// The device facts come from the platform's device (UIDevice: the machine identifier that
// uname gives on a device, the system version); the package lists from the package
// manager's program "/usr/bin/dpkg", run to its end through OvPProcessManager. Its output is
// read as UTF-8 with every invalid byte replaced by U+FFFD, so one package description in
// another encoding does not cost the whole list.
//
// Class operations only, also registered by name ("deviceInformationString",
// "devicePackageList", "devicePackageListCondensed") on the runtime class of the same name.
// Any thread; the package lists block the caller until the program has ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Runtime.h"

namespace ovp {

class OvPDeviceInformationManager : public Object {
    OVP_CLASS(OvPDeviceInformationManager, Object)
public:
    // The package manager's program and the rule line of the texts (27 em dashes).
    static constexpr const char* kPackageManagerPath = "/usr/bin/dpkg";
    static const std::string& ruleLine();

    static std::string deviceInformationString();
    // What the package manager prints for "-l"; nothing when it cannot be run.
    static std::optional<std::string> devicePackageList();
    // The condensed list: its header, then one line per kept package of "--get-selections".
    static std::string devicePackageListCondensed();

    // The display name of a machine identifier ("iPhone10,6" -> "iPhone X"); nothing for an
    // identifier the table does not hold.
    static std::optional<std::string> modelNameForMachineIdentifier(std::string_view machine);
    // The condensed list made from a selections text (what devicePackageListCondensed does
    // with the program's output).
    static std::string condensedPackageList(std::string_view selections);
    // UTF-8 with each byte that is not part of a valid sequence replaced by U+FFFD.
    static std::string textWithReplacedInvalidBytes(std::string_view bytes);
};

}  // namespace ovp
