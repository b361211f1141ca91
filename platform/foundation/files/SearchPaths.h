// SearchPaths: Foundation's search for the standard folders of a domain
// (NSSearchPathForDirectoriesInDomains) and the user's home (NSHomeDirectory), on the device.
// The library runs inside the Settings application, whose user is "mobile" with its home at
// "/var/mobile"; the answers are device paths, so like every other device path they lead
// under the device root, and the folders a search names are made there when missing (as the
// device has them), so a file can be written into them at once.
#pragma once

#include <string>
#include <vector>

namespace ovp {

enum NSSearchPathDirectory {
    NSLibraryDirectory,
    NSDocumentDirectory,
    NSCachesDirectory,
    NSApplicationSupportDirectory,
};

enum NSSearchPathDomainMask : unsigned {
    NSUserDomainMask = 1,
    NSLocalDomainMask = 2,
    NSSystemDomainMask = 8,
};

// "/var/mobile".
std::string NSHomeDirectory();

// The folders, user domain first: "~/Library/Caches" for the user's caches ("~" expanded to
// NSHomeDirectory() when `expandTilde`), "/Library/Caches" for the local domain,
// "/System/Library/Caches" for the system domain.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, unsigned domainMask,
                                                             bool expandTilde);

}  // namespace ovp
