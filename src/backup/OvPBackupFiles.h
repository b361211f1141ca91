// OvPBackupFiles: the file work of the backup pages, as class operations on device paths, so
// that the list page, the item page and the `ovp backup` command share one careful
// implementation of each step.
//
// Nothing a user keeps is lost by these steps:
// - A backup or preference file is replaced only by a source that reads as a dictionary
//   property list (an exact byte copy, written to a temporary file in the target's folder and
//   renamed into place), so a missing or damaged source leaves the target as it was.
// - Names typed by the user or received in a share string follow one rule: "/" and control
//   characters become "-", and a name that is then empty or only dots is refused.
// - A rename never replaces another backup; an import never takes a name whose ".plist" or
//   ".png" is already there (so a leftover picture is not adopted), and writes all or nothing.
//
// Thread: any; the pages call them on the main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "src/backup/OvPBackupBundle.h"

namespace ovp {

class OvPBackupFiles {
public:
    OvPBackupFiles() = delete;

    static constexpr const char* kModernDirectoryFormat = "/var/mobile/Library/Preferences/OvPreferences/Backups/";
    static constexpr const char* kLegacyDirectoryFormat = "/User/Documents/OvPreferences/Backups/";
    static constexpr const char* kPreferencesDirectory = "/var/mobile/Library/Preferences/";
    // The account that owns the user's files on the device.
    static constexpr int kMobileAccountID = 501;

    // The tweak's backup directory for the running system version (11.0 or later: under
    // Preferences, else under Documents). An empty identity gives nothing.
    static std::optional<std::string> backupDirectoryForTweak(std::string_view identity);
    // "/var/mobile/Library/Preferences/%@.plist".
    static std::string preferencePathForTweak(std::string_view identity);
    // A system version string read as a decimal number ("11.1.2" -> 11.1; 0 for none).
    static double systemVersionNumber(std::string_view version);

    // "%@/%@.plist" and "%@/%@.png".
    static std::string plistPath(std::string_view directory, std::string_view name);
    static std::string picturePath(std::string_view directory, std::string_view name);
    // The picture beside a backup's ".plist" (its path without extension plus ".png").
    static std::string picturePathForPlistPath(std::string_view plistPath);

    struct Listed {
        std::string name;       // the file name without ".plist"
        std::string plistPath;  // device path "%@/%@"
    };
    // The backups of a directory: its entries (not recursive) whose names end in ".plist"
    // (case-sensitive), sorted by name with a plain code-unit comparison; none for a missing
    // or unreadable directory.
    static std::vector<Listed> listBackups(std::string_view directory);

    // The rule for names typed or received; nothing for a name that cannot be a file name.
    static std::optional<std::string> usableName(std::string_view name);

    // The dictionary of a property list file at a device path, if it is one.
    static std::optional<Dictionary> readDictionary(std::string_view path);
    // Whether bytes read as a dictionary property list.
    static bool isDictionaryPropertyList(const Bytes& bytes);

    // Copies `source` over `target` (device paths), the target's folder made when missing:
    // the source must read as a dictionary property list; its bytes are written to a
    // temporary file beside the target and renamed into place, mode 0644. On failure the
    // target is untouched and the error says why.
    static Status safeReplace(std::string_view source, std::string_view target);
    // The same with the source's bytes at hand (`sourceName` names them in errors).
    static Status replaceWithSettings(const Bytes& bytes, std::string_view sourceName, std::string_view target);
    // The bytes of a file at a device path, or why there are none.
    static Result<Bytes> readFile(std::string_view path);
    // Sets the file's owner and group to the mobile account; failures are ignored.
    static void giveToMobileAccount(std::string_view path);

    // Makes (or replaces) the backup `name` in `directory` from the tweak's preference file.
    static Status createBackup(std::string_view identity, std::string_view directory, std::string_view name);
    // Stores a received backup under its name, or "name (n)" while that name's ".plist" or
    // ".png" exists; the directory is made when missing. Returns the stored name. The plist
    // bytes must read as a dictionary property list.
    static Result<std::string> importBackup(std::string_view directory, const OvPBackupBundle& backup);
    // Moves the backup at `plistPath` (and its picture) to `newName` in the same folder; fails
    // without a change when the name is unusable, taken, or the backup is gone. Returns the
    // new ".plist" path.
    static Result<std::string> renameBackup(std::string_view plistPath, std::string_view newName);
    // Copies the backup over the tweak's preference file; then (only on success) sets each of
    // its keys in the tweak's system preference store and, when `userDefaults`, in the
    // tweak's user-defaults domain. Returns the values set.
    static Result<Dictionary> restoreFile(std::string_view source, std::string_view identity, bool userDefaults);
    static Result<Dictionary> restoreSettings(const Bytes& bytes, std::string_view sourceName, std::string_view identity,
                                              bool userDefaults);
};

}  // namespace ovp
