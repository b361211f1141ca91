// PreviewBundleFiles: the bundle's files on the device, where a package installs them
// ("/Library/PreferenceBundles/NAME.bundle"), so that rows naming their own pictures, GIFs and
// videos by device path (`storePath`, `imagePath`) find them in the preview as on a device.
//
// The bundle's resource folder is copied into the device root: regular files only (links and
// anything else stay behind), a file copied again only when its size or change time differ, at
// most kMaximumFiles files and kMaximumBytes in all. Each copy appears whole (FileSystem).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/Error.h"

namespace ovp {
class Bundle;
}

namespace ovp::preview {

class PreviewBundleFiles {
public:
    static constexpr size_t kMaximumFiles = 2048;
    static constexpr uintmax_t kMaximumBytes = uintmax_t{64} << 20;

    // The device folder the bundle is installed at: "/Library/PreferenceBundles/NAME.bundle",
    // NAME the bundle folder's name without ".bundle".
    static std::string devicePath(const Bundle& bundle);
    // Copies what changed; an error (nothing more copied) when a file cannot be copied or the
    // bundle is larger than the limits.
    static Status install(const Bundle& bundle);
    // The same for the bundle at `path` (any form PreferenceBundleLocator takes), before the
    // Settings app opens it, so its first page's rows find the files. Nothing is done (and no
    // error given) for a path that is no bundle: opening it reports that.
    static Status install(const std::string& path);
};

}  // namespace ovp::preview
