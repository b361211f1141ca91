// Images a bundle names and lacks (see ImageCheck.h).
#include "tools/ovp/lint/ImageCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {
namespace fs = std::filesystem;

namespace {

// Looks for the images that rows and the entry name. check takes each of kImageKeys to findImage,
// which answers yes, no or nothing, and only a definite no gives a warning. A relative name goes
// to the bundle's own resource lookup. An absolute device path under kBundles or kLoader is first
// turned into places among the bundle's files, and any absolute path is then tried under the
// device root if there is one.
constexpr const char* kImageKeys[] = {"icon", "leftImage", "rightImage"};
constexpr std::string_view kBundles = "/Library/PreferenceBundles/";
constexpr std::string_view kLoader = "/Library/PreferenceLoader/Preferences/";

// The file or one of its scaled forms ("x.png", "x@2x.png", "x@3x.png").
bool imageExists(const fs::path& path) {
    if (FileSystem::isRegularFile(path)) return true;
    std::string stem = path.stem().string();
    std::string extension = path.has_extension() ? path.extension().string() : ".png";
    for (const char* scale : {"@2x", "@3x"}) {
        if (FileSystem::isRegularFile(path.parent_path() / (stem + scale + extension))) return true;
    }
    return false;
}

// Keeps a joined path below its folder. Whole parts are compared, so "a/../b.png" is refused but
// "a..b.png" passes; empty and absolute text is refused too.
bool inside(const std::string& relative) {
    fs::path path(relative);
    for (const auto& part : path) {
        if (part == "..") return false;
    }
    return !relative.empty() && relative.front() != '/';
}

// Whether the image is there; nothing when it cannot be judged.
std::optional<bool> findImage(const LintBundle& bundle, const std::string& name, bool deviceRoot) {
    const Bundle& files = bundle.bundle();
    // front() needs a non-empty name, which check makes sure of.
    if (name.front() != '/') {
        if (!inside(name)) return false;
        return files.pathForImageResource(name).has_value() || files.pathForResource(name, "").has_value();
    }
    std::vector<fs::path> places;
    if (name.starts_with(kBundles)) {
        // "/Library/PreferenceBundles/Foo.bundle/img/x.png" gives the folder "Foo.bundle", the
        // inner path "img/x.png" and the name "Foo". Without a further slash the inner path is
        // empty, which inside() refuses.
        std::string rest = name.substr(kBundles.size());
        size_t slash = rest.find('/');
        std::string folder = rest.substr(0, slash);
        std::string inner = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        std::string bundleName = folder.ends_with(".bundle") ? folder.substr(0, folder.size() - 7) : folder;
        auto names = PreferenceBundleLocator::bundleNames(files);
        if (std::find(names.begin(), names.end(), bundleName) != names.end() && inside(inner)) {
            places.push_back(fs::path(files.resourcePath()) / inner);
        }
    } else if (name.starts_with(kLoader)) {
        std::string inner = name.substr(kLoader.size());
        if (inside(inner)) {
            if (!bundle.location().entryPath.empty())
                places.push_back(fs::path(bundle.location().entryPath).parent_path() / inner);
            // The layout folder may lie in the bundle's folder or beside it, so both are tried.
            for (const fs::path& top : {fs::path(files.bundlePath()), fs::path(files.bundlePath()).parent_path()})
                places.push_back(top / "layout/Library/PreferenceLoader/Preferences" / inner);
        }
    }
    for (const fs::path& place : places) {
        if (imageExists(place)) return true;
    }
    // With a device root the answer is final: a path that hostPath cannot map counts as absent.
    if (deviceRoot) {
        auto host = DeviceRoot::hostPath(name);
        return host && imageExists(*host);
    }
    // Places searched in vain mean no; with no place to search, the path stays unjudged.
    if (!places.empty()) return false;
    return std::nullopt;
}

void check(const LintBundle& bundle, const Dictionary& dictionary, const std::string& file, const std::string& where,
           bool deviceRoot, LintReport& report) {
    for (const char* key : kImageKeys) {
        std::string name = stringOf(dictionary, key);
        if (name.empty()) continue;
        auto found = findImage(bundle, name, deviceRoot);
        if (found && !*found)
            report.warning("image-missing", file,
                           where + "`" + key + "` \"" + name.substr(0, 80) + "\" is no image of the bundle; nothing shows");
    }
}

}  // namespace

void ImageCheck::run(const LintBundle& bundle, bool deviceRoot, LintReport& report) {
    forEachRow(bundle, [&](const LintPage& page, size_t index, const Dictionary& item) {
        check(bundle, item, page.plist->file, rowName(item, index) + ": ", deviceRoot, report);
    });
    if (const LintPlist* entry = bundle.entryPlist())
        check(bundle, bundle.location().entry, entry->file, "the entry's ", deviceRoot, report);
}

}  // namespace ovp::lint
