// PreferenceStore: the system preference store's files. Each domain keeps one property
// list, "/var/mobile/Library/Preferences/<domain>.plist" under the device root (the same
// file a tweak's preference file is, as on a device). Every change is a read-modify-write
// under an advisory lock (flock on a lock file beside the preference file, so processes
// and threads alike take turns) and replaces the file atomically, so concurrent writers
// lose no update and a writer killed at any moment leaves the old file or the new one.
// Reads take no lock: they always see a whole file.
//
// Files are written as binary property lists, as the system's store writes them, and
// read in any form.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class PreferenceStore {
public:
    static constexpr const char* kPreferencesFolder = "/var/mobile/Library/Preferences";
    // Larger preference files are refused as unreadable.
    static constexpr size_t kMaxFileSize = size_t{64} << 20;

    // A domain names one file directly inside the preferences folder: it is not empty,
    // holds no "/", no ".." and no NUL, and leaves room for the file's suffix.
    static bool isValidDomain(std::string_view domain);
    // The host path of the domain's file; EINVAL for a domain that is not valid.
    static Result<std::filesystem::path> pathForDomain(std::string_view domain);

    // The domain's dictionary; empty when the file is missing. An error when the domain
    // is not valid or the file is unreadable or holds something other than a dictionary.
    static Result<Dictionary> read(std::string_view domain);

    // Locks the domain, reads it (empty when missing), lets `change` edit the dictionary
    // and writes it back when `change` answers that it changed something. An unreadable
    // file is left as it is and the error returned. `change` runs under the lock: it
    // must not touch the store itself.
    static Status update(std::string_view domain, const std::function<bool(Dictionary&)>& change);
    // One key through update(); a null value removes the key. Setting the value a key
    // already has writes nothing.
    static Status setValue(std::string_view domain, const std::string& key, const Value& value);
};

}  // namespace ovp
