// The --root option of the verbs that work on a device: the folder that stands for the
// device's "/" (its package database, its preference files). Without the option the
// platform's default root is used.
#pragma once

#include <string>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {

// Makes `root` the device root; a root that exists but is no folder is an error of `verb`.
inline void useDeviceRoot(const std::string& verb, const std::string& root) {
    if (root.empty()) return;
    if (FileSystem::entryExists(root) && !FileSystem::isDirectory(root)) {
        throw CommandError(verb + ": device root " + root + " is not a folder");
    }
    DeviceRoot::setRoot(root);
}

}  // namespace ovp::cli
