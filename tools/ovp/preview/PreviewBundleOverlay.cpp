// PreviewBundleOverlay: see the header.
#include "tools/ovp/preview/PreviewBundleOverlay.h"

#include <cerrno>
#include <system_error>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "tools/ovp/preview/PreviewBundleFiles.h"

namespace ovp::preview {

namespace fs = std::filesystem;

Result<std::unique_ptr<PreviewBundleOverlay>> PreviewBundleOverlay::install(const std::string& path) {
    auto located = PreferenceBundleLocator::locate(path);
    if (!located) return std::unique_ptr<PreviewBundleOverlay>();
    const Bundle& bundle = *located->bundle;
    // The folder is the user's alone.
    auto folder = FileSystem::createPrivateFolder("ovp-bundle");
    if (!folder) {
        const int code = static_cast<int>(folder.error().code);
        return Error(kPOSIXErrorDomain, code, "cannot make a folder for the bundle's files: " +
                                                  std::system_category().message(code));
    }
    // From here the object answers for the folder: the early return below destroys it, and its
    // destructor removes the folder again.
    std::unique_ptr<PreviewBundleOverlay> overlay(
        new PreviewBundleOverlay(PreviewBundleFiles::devicePath(bundle), *folder));
    // The overlay must be set before the files are installed, because the install maps device
    // paths through DeviceRoot; the other way round they would land in the user's device root.
    if (auto set = DeviceRoot::setOverlay(overlay->devicePath_, overlay->folder_); !set) return set.error();
    // A failed install is kept for files() and not returned as this function's error.
    overlay->files_ = PreviewBundleFiles::install(bundle);
    return overlay;
}

PreviewBundleOverlay::~PreviewBundleOverlay() {
    // The mapping goes before the folder, so that no device path leads to a folder already
    // deleted.
    DeviceRoot::removeOverlay(devicePath_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace ovp::preview
