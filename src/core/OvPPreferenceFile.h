// OvPPreferenceFile: the preference files of the pages' settings caches, one per domain at
// "/User/Library/Preferences/<domain>.plist" (the system preference store's own file for the
// domain, so the cache, CFPreferences and NSUserDefaults all see one file).
//
// Reads are cheap: the parsed content of a file is kept, shared and read-only, and handed out
// again while the file's identity (device and inode), size and modification time are those it
// was parsed at. Writes always replace the file (a new inode), so a change by any writer that
// goes through the store is seen at the next read.
//
// Saving merges under the store's lock: the keys the page changed since it last loaded the
// file are applied to the file's current content, so a value another process set meanwhile
// through the store (another key) is not lost. A domain that is not a plain name (one holding
// "/" or "..", or an absolute path) names no file: it reads as empty and saves nothing.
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

    // Applies `changedKeys` of `settings` (a key absent from `settings` is removed) to the
    // file's current content under the domain's lock and replaces the file atomically.
    // Answers the file's new content. An error, writing nothing, for an invalid domain or an
    // unreadable file.
    static Result<Snapshot> save(std::string_view domain, const Dictionary& settings,
                                 const std::set<std::string>& changedKeys);

    // Forgets every parsed file (tests that rewrite files by hand within one clock tick).
    static void clearReadCache();
    // How many times a file was parsed since the process started (the benchmark and tests
    // use it to show that unchanged files are not parsed again).
    static size_t parseCount();
};

}  // namespace ovp
