// PreviewBundleFiles: see the header.
#include "tools/ovp/preview/PreviewBundleFiles.h"

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"

namespace ovp::preview {

namespace fs = std::filesystem;

namespace {

Error installError(int code, const std::string& text) { return Error(kPOSIXErrorDomain, code, text); }

// Compares size and change time, not contents. The status of the copy is read without following
// links, so a link in its place counts as different, as does a missing copy. Times must be equal:
// an older source is copied as well as a newer one.
bool sameFile(const fs::path& source, const fs::path& copy) {
    std::error_code failure;
    if (!fs::is_regular_file(fs::symlink_status(copy, failure))) return false;
    const auto size = fs::file_size(source, failure);
    if (failure || fs::file_size(copy, failure) != size || failure) return false;
    const auto time = fs::last_write_time(source, failure);
    return !failure && fs::last_write_time(copy, failure) == time && !failure;
}

}  // namespace

std::string PreviewBundleFiles::devicePath(const Bundle& bundle) {
    std::string name = fs::path(bundle.bundlePath()).lexically_normal().filename().string();
    // A path ending in a slash has an empty last part after normalising, so "/a/Foo.bundle/" takes
    // its name from the parent path, "/a/Foo.bundle".
    if (name.empty()) name = fs::path(bundle.bundlePath()).lexically_normal().parent_path().filename().string();
    // The suffix is 7 characters long; a name that is nothing but ".bundle" is kept whole so that
    // something remains.
    if (name.size() > 7 && name.ends_with(".bundle")) name.resize(name.size() - 7);
    return "/Library/PreferenceBundles/" + name + ".bundle";
}

// Works in two passes: the first lists and measures, the second copies, so a bundle over the
// limits changes nothing on the device. An error during the second pass leaves the files copied
// before it in place.
Status PreviewBundleFiles::install(const Bundle& bundle) {
    const fs::path resources = bundle.resourcePath();
    // Tried first so that a device path that cannot be mapped fails before the folder is walked.
    auto target = DeviceRoot::hostPath(devicePath(bundle));
    if (!target) return target.error();
    // What is to be copied, checked against the limits before anything is.
    std::vector<fs::path> files;
    uintmax_t bytes = 0;
    std::error_code failure;
    for (fs::recursive_directory_iterator it(resources, fs::directory_options::none, failure), end;
         !failure && it != end; it.increment(failure)) {
        // is_regular_file follows links and would accept a link to a file, hence the second test.
        if (!it->is_regular_file(failure) || it->is_symlink(failure)) continue;
        // Tested before the file is added, so exactly 2048 files still pass and the next one
        // fails.
        if (files.size() >= kMaximumFiles) return installError(EFBIG, "the bundle has more than 2048 files to install");
        bytes += it->file_size(failure);
        if (bytes > kMaximumBytes) return installError(EFBIG, "the bundle's files are larger than 64 MiB in all");
        files.push_back(it->path().lexically_relative(resources));
    }
    // An iterator that fails becomes the end iterator, which looks like a finished walk; the error
    // code tells the two apart.
    if (failure) return installError(failure.value(), "the bundle folder cannot be read: " + failure.message());
    for (const fs::path& relative : files) {
        const fs::path source = resources / relative;
        auto copy = DeviceRoot::hostPath(devicePath(bundle) + "/" + relative.generic_string());
        if (!copy) return copy.error();
        if (sameFile(source, *copy)) continue;
        if (auto made = FileSystem::createDirectories(copy->parent_path()); !made) return made.error();
        // A changed file is copied beside the old one and then takes its place.
        fs::path fresh = *copy;
        fresh += ".ovp-install";
        // Clears what an interrupted run may have left under this name.
        FileSystem::remove(fresh);
        if (auto copied = FileSystem::copyFile(source, fresh); !copied) return copied.error();
        // Both names lie in the same folder, so the rename replaces the old file in one step and a
        // reader meets either the old or the new one.
        fs::rename(fresh, *copy, failure);
        if (failure) {
            FileSystem::remove(fresh);
            return installError(failure.value(), "cannot install " + relative.generic_string() + ": " + failure.message());
        }
    }
    return success();
}

Status PreviewBundleFiles::install(const std::string& path) {
    // What is no bundle has nothing to install; opening it says why it is none.
    auto located = PreferenceBundleLocator::locate(path);
    if (!located) return success();
    // The located result owns the bundle's lifetime here and stays in scope until the copying is
    // done.
    return install(*located->bundle);
}

}  // namespace ovp::preview
