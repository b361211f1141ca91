// PreferenceStore: the system preference store's files. Each domain keeps one property
// list, "/var/mobile/Library/Preferences/<domain>.plist" under the device root (the same
// file a tweak's preference file is, as on a device). Every change is a read-modify-write
// under an advisory lock (flock on a lock file beside the preference file, so processes
// and threads alike take turns) and replaces the file atomically, so concurrent writers
// lose no update and a writer killed at any moment leaves the old file or the new one.
// Reads take no lock: they always see a whole file. A writer that stops while it holds the
// lock (suspended, say) makes others wait lockWait() at most, never for ever.
//
// Reads are cheap: the parsed content of a file is kept, shared and read-only, and handed
// out again while the file's identity (device and inode), size and modification time are
// those it was parsed at; a change writes a new file (a new inode) and keeps what it wrote,
// so a change, read back, parses nothing.
//
// What is at a domain's path:
// - nothing: an empty domain;
// - a regular file (or a link to one) holding a dictionary: the domain;
// - a regular file, or a link, that does not read as a dictionary (not a property list, not
//   a dictionary, too large, a link to nothing): reads fail; a change first renames it aside
//   to "<domain>.plist.unreadable" (then "-2", "-3", ...; it is never deleted) and starts
//   from an empty domain, so the change lands and the old bytes stay for the user;
// - a folder, a FIFO, a device or a socket: reads and changes fail with an error naming it.
//   Nothing is opened in a way that could wait on it.
//
// A writer killed between creating its temporary file and renaming it leaves
// ".<domain>.plist.tmp-*" behind. Each change, under the domain's lock (so no writer
// through the store is between those steps), removes the domain's temporary files that are
// older than kStaleTemporarySeconds (which covers writers that do not take the lock).
//
// Files are written as binary property lists, as the system's store writes them, and
// read in any form.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class PreferenceStore {
public:
    using Snapshot = std::shared_ptr<const Dictionary>;

    static constexpr const char* kPreferencesFolder = "/var/mobile/Library/Preferences";
    // Larger preference files are refused as unreadable.
    static constexpr size_t kMaxFileSize = size_t{64} << 20;
    // The suffix of a file set aside because it does not read as a dictionary.
    static constexpr std::string_view kSetAsideSuffix = ".unreadable";
    // A temporary file of the domain this old, found under the domain's lock, is stale.
    static constexpr int kStaleTemporarySeconds = 10;

    // A domain names one file directly inside the preferences folder: it is not empty,
    // holds no "/", no ".." and no NUL, and leaves room for the file's suffix.
    static bool isValidDomain(std::string_view domain);
    // The host path of the domain's file; EINVAL for a domain that is not valid.
    static Result<std::filesystem::path> pathForDomain(std::string_view domain);

    // The domain's dictionary; empty when the file is missing. An error when the domain
    // is not valid or what is at its path does not read as a dictionary (see above).
    static Result<Dictionary> read(std::string_view domain);
    // The same, shared and read-only (parsed once per version of the file).
    static Result<Snapshot> readShared(std::string_view domain);

    // Locks the domain, reads it (empty when missing or set aside), hands `edit` the
    // content and writes what `edit` answers, when it answers something. Answers the
    // content the file holds afterwards. A missing file is written even when `edit`
    // answers nothing, so a change always leaves a file. `edit` runs under the lock: it
    // must not touch the store itself.
    static Result<Snapshot> edit(std::string_view domain,
                                 const std::function<std::optional<Dictionary>(const Dictionary&)>& edit);
    // edit() for callers that change a copy in place: `change` answers whether it changed
    // something.
    static Status update(std::string_view domain, const std::function<bool(Dictionary&)>& change);
    // One key through edit(); a null value removes the key. Setting the value a key
    // already has writes nothing.
    static Status setValue(std::string_view domain, const std::string& key, const Value& value);

    // The longest a change waits for the domain's lock while another writer holds it (30
    // seconds unless set); then the change fails with ETIMEDOUT, writing nothing.
    static std::chrono::milliseconds lockWait();
    static void setLockWait(std::chrono::milliseconds wait);

    // Counters since the process started, for benchmarks and tests: files parsed, and
    // files written (each one atomic rename onto a preference file).
    static size_t parseCount();
    static size_t writeCount();
    // Forgets every parsed file (tests that rewrite files by hand within one clock tick).
    static void forgetParsedFiles();
};

}  // namespace ovp
