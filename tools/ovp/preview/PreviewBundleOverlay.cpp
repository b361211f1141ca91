// PreviewBundleOverlay: see the header.
#include "tools/ovp/preview/PreviewBundleOverlay.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "tools/ovp/preview/PreviewBundleFiles.h"

namespace ovp::preview {

namespace fs = std::filesystem;

Result<std::unique_ptr<PreviewBundleOverlay>> PreviewBundleOverlay::install(const std::string& path) {
    auto located = PreferenceBundleLocator::locate(path);
    if (!located) return std::unique_ptr<PreviewBundleOverlay>();
    const Bundle& bundle = *located->bundle;
    std::error_code failure;
    const fs::path temporary = fs::temp_directory_path(failure);
    // mkdtemp replaces the trailing Xs with a unique name; the folder is the user's alone.
    std::string pattern = ((failure ? fs::path("/tmp") : temporary) / "ovp-bundle-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        const int code = errno;
        return Error(kPOSIXErrorDomain, code, "cannot make a folder for the bundle's files: " +
                                                  std::system_category().message(code));
    }
    std::unique_ptr<PreviewBundleOverlay> overlay(
        new PreviewBundleOverlay(PreviewBundleFiles::devicePath(bundle), fs::path(pattern)));
    if (auto set = DeviceRoot::setOverlay(overlay->devicePath_, overlay->folder_); !set) return set.error();
    overlay->files_ = PreviewBundleFiles::install(bundle);
    return overlay;
}

PreviewBundleOverlay::~PreviewBundleOverlay() {
    DeviceRoot::removeOverlay(devicePath_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

}  // namespace ovp::preview
