// SpecifierPlistLoader: turns a bundle's specifier plist (one page: `title` and `items`)
// into its rows, as the framework's SpecifiersFromPlist does for
// loadSpecifiersFromPlistName:target:bundle:.
//
// Every key of an item is kept as a property; the framework's own keys also fill the
// specifier's fields (cell type, name, identifier, getter and setter, action, detail and
// edit-pane classes, values and titles, keyboard). Texts a user reads (title, label,
// footerText, validTitles, shortTitles, placeholder, staticTextMessage, headerDetailText and
// the confirmation texts) are localised through the bundle's strings table named after the
// plist ("Root" -> Root.strings); the localised text replaces the property.
//
// A plist name is confined to the bundle: a name that is empty, absolute or has a ".." part,
// or whose file (through symbolic links) lies outside the bundle's resources, loads nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/prefs/specifiers/PSSpecifier.h"

namespace ovp {

class SpecifierPlistLoader {
public:
    // Largest specifier plist read; a larger file is refused.
    static constexpr size_t kMaximumPlistFileSize = size_t{16} << 20;
    // Error domain of the loader's own failures.
    static constexpr const char* kErrorDomain = "PSSpecifierPlist";

    // True for a name that stays inside a bundle: not empty, not absolute, no ".." part,
    // no NUL.
    static bool isConfinedName(std::string_view plistName);

    // The host path of "<plistName>.plist" in the bundle (top of the resources, then the
    // preferred .lproj folders), when the name is confined and the file, links followed,
    // is inside the bundle's resources.
    static Result<std::string> pathForPlist(const Bundle& bundle, std::string_view plistName);

    // The plist's root dictionary (read in every property-list form).
    static Result<Dictionary> readPlist(const Bundle& bundle, std::string_view plistName);

    // The rows of a page's root dictionary, in order, each with `target` as target. Items
    // that are not dictionaries are skipped. `table` is the strings table (the plist's
    // name); with no bundle nothing is localised. `title`, when given, receives the
    // localised page title ("" when the plist has none).
    static PSSpecifierArray specifiersFromPlist(const Dictionary& plist, const std::shared_ptr<Object>& target,
                                                const Bundle* bundle, std::string_view table,
                                                std::string* title = nullptr);

    // One row from one item dictionary (also used for a PreferenceLoader entry).
    static std::shared_ptr<PSSpecifier> specifierFromDictionary(const Dictionary& item,
                                                                const std::shared_ptr<Object>& target,
                                                                const Bundle* bundle, std::string_view table);

    // The plist name the loader reads for a page, loaded from the bundle: both steps above.
    // An error (and no rows) when the name is not confined or the file is missing or unreadable.
    static Result<PSSpecifierArray> loadSpecifiers(const Bundle& bundle, std::string_view plistName,
                                                   const std::shared_ptr<Object>& target,
                                                   std::string* title = nullptr);
};

}  // namespace ovp
