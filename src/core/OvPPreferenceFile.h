// OvPPreferenceFile: the preference files of the pages' settings caches, one per domain at
// "/User/Library/Preferences/<domain>.plist" (the system preference store's own file for the
// domain, so the cache, CFPreferences and NSUserDefaults all see one file).
//
// Reads are cheap: the store hands out the parsed content of a file, shared and read-only,
// again while the file is unchanged, so reading every row of a page parses its file once.
//
// Saving merges under the store's lock: the keys the page changed since it last loaded the
// file (those it stored, and those where its cache differs from what it loaded, as after a
// child page handed its cache up) are applied to the file's current content, so a value
// another process set meanwhile through the store (another key) is not lost. A save that
// changes nothing writes nothing. A domain that is not a plain name (one holding "/" or "..",
// or an absolute path) names no file: it reads as empty and saving to it is an error.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPPreferenceFile {
public:
    using Snapshot = std::shared_ptr<const Dictionary>;

    // "/User/Library/Preferences/%@.plist" filled with the domain, as text (whatever it holds).
    static std::string devicePathForDomain(std::string_view domain);
    // True when the domain names one file inside the preferences folder.
    static bool isValidDomain(std::string_view domain);

    // The file's dictionary; an empty one when the domain is not valid or the file is missing,
    // unreadable or not a dictionary.
    static Snapshot read(std::string_view domain);

    // The keys where `settings` differs from `loaded` (the content it was loaded from; all of
    // its keys when there is none), removed ones included.
    static std::set<std::string> differingKeys(const Dictionary& settings, const Dictionary* loaded);
    // Writes the `keys` of `settings` into the file; a key absent from `settings` is removed.
    // Answers the file's content afterwards, or the error that kept the write from landing.
    static Result<Snapshot> save(std::string_view domain, const Dictionary& settings,
                                 const std::set<std::string>& keys);

    // Forgets every parsed file (tests that rewrite files by hand within one clock tick).
    static void clearReadCache();
    // How many times a preference file was parsed since the process started (the benchmark
    // and tests use it to show that unchanged files are not parsed again).
    static size_t parseCount();
};

}  // namespace ovp
