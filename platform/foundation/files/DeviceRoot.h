// DeviceRoot: where the device's file system lives on the host. The library names files by
// their device paths ("/User/Library/Preferences/x.plist", "/tmp/cydia.log"); every such
// path is mapped under one host folder, the device root, so that nothing reaches the host's
// own "/" through a device path.
//
// The mapping is confined: ".." that would climb above the root and symbolic links whose
// target lies outside it are refused. "/User" is the same folder as "/var/mobile", as on a
// device, where the one is a link to the other.
//
// An overlay serves one device folder from a host folder of its own instead of the root, so
// that a command which only looks at a device can put there what the device would hold (a
// bundle's installed files) and leave the root as it found it.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/foundation/Error.h"

namespace ovp {

class DeviceRoot {
public:
    // Sets the process-wide root (made absolute). Tests use a fresh temporary folder; the
    // `ovp` command passes its --root. The folder need not exist yet.
    static void setRoot(const std::filesystem::path& hostFolder);

    // The root in use. Until setRoot is called it is defaultRoot(), so that bundle code and
    // the `ovp` command agree on one device without being told.
    static std::filesystem::path root();

    // The default root: "$XDG_DATA_HOME/ovp/device" when XDG_DATA_HOME is an absolute path,
    // else "$HOME/.local/share/ovp/device", else "<system temporary folder>/ovp-device-<uid>".
    // It is always a folder of its own, never the host's "/".
    static std::filesystem::path defaultRoot();

    // Maps an absolute device path to its host path under the root. "." and repeated slashes
    // are dropped and ".." is applied to the text (an error when it climbs above "/"); a
    // leading "/User" becomes "/var/mobile". The result is checked against the host: when
    // symbolic links on the way (followed as the host would follow them) lead outside the
    // root, the path is refused. Errors are in the POSIX domain: EINVAL for an empty,
    // relative or NUL-carrying path, EACCES for a path leading outside, ELOOP for too many
    // links.
    static Result<std::filesystem::path> hostPath(std::string_view devicePath);

    // Until removeOverlay, the device folder (an absolute device path, read as hostPath reads
    // one) and everything below it map under `hostFolder`, with the same confinement to that
    // folder. Setting a folder again replaces its overlay; an overlay inside another is looked
    // at first. EINVAL for a device folder that is not absolute or climbs above "/".
    static Status setOverlay(std::string_view deviceFolder, const std::filesystem::path& hostFolder);
    static void removeOverlay(std::string_view deviceFolder);
};

}  // namespace ovp
