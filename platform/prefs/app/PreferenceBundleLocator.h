// PreferenceBundleLocator: finds, from a folder or file on the host, the preference bundle a
// headless Settings app opens and the entry (the PreferenceLoader row) that puts it in the
// Settings list.
//
// A folder is a bundle in installed form (Info.plist or Root.plist at the top, or a name
// ending in ".bundle") or in source form (a Resources folder). A folder that is neither is a
// source tree: its bundle is the child folder the entry's `bundle` names, or its only bundle
// child; a tree with only a plist-only entry (entry and `items` in one file) has no bundle of
// its own, and the entry's folder serves as one.
//
// The entry of a bundle comes from, in order: an explicit file; "entry.plist" beside the
// resources; in source form another top-level plist holding an `entry` dictionary; the
// tree's layout/Library/PreferenceLoader/Preferences (in the bundle folder, then in the folder
// above it); the installed PreferenceLoader/Preferences beside PreferenceBundles. Where several
// entries are found, the one whose `bundle` names this bundle wins. With none, an entry is
// made up from the bundle's name; that is reported as a fallback.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

struct PreferenceBundleLocation {
    std::shared_ptr<Bundle> bundle;  // never null in a located result
    std::string entryPath;           // host path of the entry file; "" for a made-up entry
    Dictionary entryFile;            // the entry file's root dictionary
    Dictionary entry;                // its `entry` dictionary: the root page's own row
    bool plistOnly = false;          // the entry file itself carries the page (`items`)
    std::vector<std::string> fallbacks;  // what was guessed, one message each
};

class PreferenceBundleLocator {
public:
    // Largest entry or Info plist read.
    static constexpr size_t kMaximumFileSize = size_t{16} << 20;
    static constexpr const char* kErrorDomain = "PreferenceBundleLocator";

    // `path`: a bundle folder (either form), a source tree holding one, or an entry file.
    // `entryFile`: an explicit entry to use instead of searching.
    static Result<PreferenceBundleLocation> locate(const std::string& path,
                                                   const std::optional<std::string>& entryFile = std::nullopt);

    // True for a folder in installed or source bundle form.
    static bool isBundleFolder(const std::string& folder);
    // The names an entry's `bundle` may use for this bundle: the executable, the bundle name
    // and the folder name without ".bundle".
    static std::vector<std::string> bundleNames(const Bundle& bundle);
};

}  // namespace ovp
