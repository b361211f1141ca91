// PreviewBundleOverlay: the bundle's files on the device for a command that only looks at a
// bundle (`ovp page`, `set`, `shot`), leaving the user's device root as it found it. The files
// are installed (PreviewBundleFiles) into a private temporary folder that stands for the
// bundle's device folder (a DeviceRoot overlay) while the object lives, so rows naming them by
// device path still find them; the overlay and the folder go when the object does.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"

namespace ovp::preview {

class PreviewBundleOverlay {
public:
    // The overlay for the bundle at `path` (any form PreferenceBundleLocator takes), with its
    // files installed (files() says whether they all were). Nothing (a null pointer, no error)
    // for a path that is no bundle: opening it reports that. An error when the folder cannot be
    // made; nothing is in place then.
    static Result<std::unique_ptr<PreviewBundleOverlay>> install(const std::string& path);

    PreviewBundleOverlay(const PreviewBundleOverlay&) = delete;
    PreviewBundleOverlay& operator=(const PreviewBundleOverlay&) = delete;
    ~PreviewBundleOverlay();

    const std::string& devicePath() const { return devicePath_; }
    const std::filesystem::path& folder() const { return folder_; }
    // PreviewBundleFiles::install's answer; the overlay stays in place either way, so that a
    // later install (the preview's own) lands in it too.
    const Status& files() const { return files_; }

private:
    PreviewBundleOverlay(std::string devicePath, std::filesystem::path folder)
        : devicePath_(std::move(devicePath)), folder_(std::move(folder)) {}

    std::string devicePath_;
    std::filesystem::path folder_;
    Status files_ = success();
};

}  // namespace ovp::preview
