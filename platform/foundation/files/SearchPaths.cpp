// The standard folders of the device (see SearchPaths.h).
#include "platform/foundation/files/SearchPaths.h"

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"

namespace ovp {
namespace {

const char* folderOf(NSSearchPathDirectory directory) {
    switch (directory) {
        case NSLibraryDirectory: return "/Library";
        case NSDocumentDirectory: return "/Documents";
        case NSCachesDirectory: return "/Library/Caches";
        case NSApplicationSupportDirectory: return "/Library/Application Support";
    }
    return "/Library";
}

// Makes the folder under the device root; the search answers the path either way.
void makeOnDevice(const std::string& devicePath) {
    if (auto host = DeviceRoot::hostPath(devicePath)) (void)FileSystem::createDirectories(*host);
}

}  // namespace

std::string NSHomeDirectory() { return "/var/mobile"; }

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, unsigned domainMask,
                                                             bool expandTilde) {
    const std::string folder = folderOf(directory);
    std::vector<std::string> found;
    if (domainMask & NSUserDomainMask) {
        makeOnDevice(NSHomeDirectory() + folder);
        found.push_back((expandTilde ? NSHomeDirectory() : std::string("~")) + folder);
    }
    // The Documents folder exists for users only.
    if (directory != NSDocumentDirectory) {
        if (domainMask & NSLocalDomainMask) found.push_back(folder);
        if (domainMask & NSSystemDomainMask) found.push_back("/System" + folder);
    }
    return found;
}

}  // namespace ovp
