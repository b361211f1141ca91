// Bundle: NSBundle for a preference bundle folder on the HOST (the folder the host opens).
// Both shapes load: the installed one (Info.plist, Root.plist and the other resources at
// the top) and the source one (the resources in a Resources folder, as a source tree keeps
// them before the build flattens it).
//
// Localisation follows the device: the host's preferred languages (a process-wide setting;
// by default the current locale's language) pick the best <language>.lproj folder the bundle
// has, then the development region (CFBundleDevelopmentRegion), then "en"/"English", then
// "Base"; a table is read from the first of those folders that has it, else from the top of
// the resources. Strings tables are read in every form (old-style text in UTF-8 or UTF-16
// with a byte-order mark, XML, binary) and kept once read.
//
// Resource names are names inside the bundle: a name, type or folder with a ".." part or a
// leading "/" finds nothing, so bundle text cannot reach files outside the bundle.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ovp {

class Bundle {
public:
    // An image file found by name: its path and the scale its name says (1, 2 or 3).
    struct ImageResource {
        std::string path;
        int scale = 1;
    };

    // Largest strings table or Info.plist read; a larger file counts as unreadable.
    static constexpr size_t kMaximumResourceFileSize = size_t{16} << 20;

    // Nothing when the path is not a folder.
    static std::shared_ptr<Bundle> bundleWithPath(std::string_view hostPath);

    // The host's preferred languages, best first ("de-DE", "en"). Setting an empty list
    // goes back to the default: the current locale's language.
    static void setPreferredLanguages(std::vector<std::string> languages);
    static std::vector<std::string> preferredLanguages();

    const std::string& bundlePath() const { return bundlePath_; }
    // Where the resources are: the bundle folder, or its Resources folder in the source shape.
    const std::string& resourcePath() const { return resourcePath_; }

    // Info.plist; empty when the bundle has none or it cannot be read.
    const Dictionary& infoDictionary() const { return info_; }
    std::optional<std::string> bundleIdentifier() const;
    // The localised value (InfoPlist.strings) when there is one, else Info.plist's; a null
    // Value when absent.
    Value objectForInfoDictionaryKey(std::string_view key) const;

    // The path of "<name>.<type>" (type may be empty when the name is complete), looked for at
    // the top of the resources (or in `directory` below it) first, then in the preferred
    // .lproj folders in order. Nothing when no such file or folder exists.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view directory = {}) const;

    // The language folders the bundle has ("de", "en", "Base"), sorted.
    const std::vector<std::string>& localizations() const { return localizations_; }
    // The folders a lookup tries, best first, under the current preferred languages.
    std::vector<std::string> preferredLocalizations() const;

    // localizedStringForKey:value:table:. An absent or empty table means "Localizable". An
    // absent key gives the value (or ""); a key the table lacks gives the value, or the key
    // itself when the value is absent or empty.
    std::string localizedStringForKey(std::optional<std::string_view> key, std::optional<std::string_view> value,
                                      std::optional<std::string_view> table) const;

    // Image files by name: "name@3x.png", "name@2x.png" or "name.png" (a ".png" at the end of
    // the name is allowed), the preferred scale first, then the other scales from the
    // nearest down, then up.
    std::optional<ImageResource> imageResourceNamed(std::string_view name, int preferredScale = 2) const;
    std::optional<std::string> pathForImageResource(std::string_view name) const;

private:
    Bundle(std::string bundlePath, std::string resourcePath);
    std::optional<std::string> tablePath(std::string_view table) const;
    const Dictionary& table(const std::string& path) const;

    std::string bundlePath_;
    std::string resourcePath_;
    Dictionary info_;
    std::vector<std::string> localizations_;

    mutable std::mutex mutex_;
    mutable std::map<std::string, Dictionary> tables_;  // by file path, guarded by mutex_
};

}  // namespace ovp
