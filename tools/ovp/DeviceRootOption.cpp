// The verbs' --root option (see DeviceRootOption.h).
#include "tools/ovp/DeviceRootOption.h"

#include <cstdio>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {

// Checks the folder, makes it when absent and only then sets the process-wide device root, so a
// CommandError thrown on the way leaves the earlier root in place.
void useDeviceRoot(const std::string& verb, const std::string& folder) {
    if (folder.empty()) return;
    // isDirectory is false both for an absent path and for a plain file; entryExists tells them
    // apart.
    if (FileSystem::entryExists(folder) && !FileSystem::isDirectory(folder)) {
        throw CommandError(verb + ": device root " + folder + " is not a folder");
    }
    if (!FileSystem::isDirectory(folder)) {
        if (auto made = FileSystem::createDirectories(folder); !made) {
            throw CommandError(verb + ": cannot make the device root " + folder + ": " + made.error().description);
        }
        std::fprintf(stderr, "note: created the device root folder %s\n", folder.c_str());
    }
    DeviceRoot::setRoot(folder);
}

}  // namespace ovp::cli
