// The file work of the backup pages (see OvPBackupFiles.h).
#include "src/backup/OvPBackupFiles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/foundation/CocoaErrors.h"
#include "platform/foundation/defaults/CFPreferences.h"
#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileManager.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/app/UIDevice.h"
#include "src/services/OvPFileManager.h"

namespace ovp {
namespace {

constexpr const char* kPlistExtension = ".plist";

// Each error made here has code 0, so only the description tells one failure from another.
Error fileError(std::string description) { return Error(kCocoaErrorDomain, 0, std::move(description)); }

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first because the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The error is set on each failing path and left alone on success; callers that need no reason
// pass nothing.
std::optional<Bytes> readBytes(std::string_view devicePath, std::optional<Error>* error = nullptr) {
    auto host = DeviceRoot::hostPath(devicePath);
    if (!host) {
        if (error) *error = host.error();
        return std::nullopt;
    }
    if (!FileSystem::isRegularFile(*host)) {
        if (error) *error = fileError("no file at " + std::string(devicePath));
        return std::nullopt;
    }
    auto bytes = FileSystem::readFile(*host);
    if (!bytes) {
        if (error) *error = bytes.error();
        return std::nullopt;
    }
    return std::move(*bytes);
}

// Writes bytes whole over the device path (temporary file and rename), folder made first.
Status writeWhole(std::string_view devicePath, const Bytes& bytes) {
    std::optional<Error> folderError;
    const std::string folder = PathUtilities::stringByDeletingLastPathComponent(devicePath);
    auto& manager = FileManager::defaultManager();
    if (!manager.fileExistsAtPath(folder) && !manager.createDirectoryAtPath(folder, true, nullptr, &folderError)) {
        // The fallback text covers a failure for which the manager reported no error.
        return folderError.value_or(fileError("cannot make the folder " + folder));
    }
    auto host = DeviceRoot::hostPath(devicePath);
    if (!host) return host.error();
    // A folder in the target's place is refused before writing, since a file cannot be renamed
    // over it.
    if (FileSystem::isDirectory(*host)) return fileError(std::string(devicePath) + " is a folder");
    return FileSystem::writeFileAtomically(*host, bytes);
}

bool taken(std::string_view path) { return FileManager::defaultManager().fileExistsAtPath(path); }

}  // namespace

double OvPBackupFiles::systemVersionNumber(std::string_view version) {
    // The copy supplies the terminating zero that strtod needs and a string_view does not promise.
    // Parsing stops at the second dot, so "10.3.3" reads as 10.3.
    std::string text(version);
    return std::strtod(text.c_str(), nullptr);
}

std::optional<std::string> OvPBackupFiles::backupDirectoryForTweak(std::string_view identity) {
    if (identity.empty()) return std::nullopt;
    const double version = systemVersionNumber(UIDevice::currentDevice()->systemVersion());
    // Both prefixes end in "/", so the identity is appended directly and the result has no
    // trailing slash; plistPath and picturePath add their own. A version of "10.3.3" or an
    // unreadable one (0) selects the Documents folder.
    return std::string(version >= 11.0 ? kModernDirectoryFormat : kLegacyDirectoryFormat) + std::string(identity);
}

std::string OvPBackupFiles::preferencePathForTweak(std::string_view identity) {
    // An empty identity would name a file called just ".plist", which is why restoreSettings
    // refuses one before calling this.
    return std::string(kPreferencesDirectory) + std::string(identity) + kPlistExtension;
}

std::string OvPBackupFiles::plistPath(std::string_view directory, std::string_view name) {
    return std::string(directory) + "/" + std::string(name) + kPlistExtension;
}

std::string OvPBackupFiles::picturePath(std::string_view directory, std::string_view name) {
    return std::string(directory) + "/" + std::string(name) + ".png";
}

std::string OvPBackupFiles::picturePathForPlistPath(std::string_view plistPath) {
    return PathUtilities::stringByDeletingPathExtension(plistPath) + ".png";
}

std::vector<OvPBackupFiles::Listed> OvPBackupFiles::listBackups(std::string_view directory) {
    std::vector<Listed> listed;
    auto names = FileManager::defaultManager().contentsOfDirectoryAtPath(directory);
    if (!names) return listed;
    for (const auto& entry : *names) {
        if (!endsWith(entry, kPlistExtension)) continue;
        // The 6 is the length of ".plist" and must change with kPlistExtension: "Backup 1.plist"
        // has 14 characters, so the first 8, "Backup 1", are kept.
        listed.push_back({entry.substr(0, entry.size() - 6), std::string(directory) + "/" + entry});
    }
    // Plain comparison puts "Backup 10" before "Backup 2", and capitals before small letters.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& left, const Listed& right) { return left.name < right.name; });
    return listed;
}

std::optional<std::string> OvPBackupFiles::usableName(std::string_view name) {
    return OvPBackupBundle::storedNameForReceivedName(name);
}

bool OvPBackupFiles::isDictionaryPropertyList(const Bytes& bytes) {
    auto value = PropertyList::read(bytes);
    return value && value->isDictionary();
}

std::optional<Dictionary> OvPBackupFiles::readDictionary(std::string_view path) {
    auto bytes = readBytes(path);
    if (!bytes) return std::nullopt;
    auto value = PropertyList::read(*bytes);
    if (!value || !value->isDictionary()) return std::nullopt;
    // Returns a copy, as the parsed value ends with this function.
    return *value->asDictionary();
}

Result<Bytes> OvPBackupFiles::readFile(std::string_view path) {
    std::optional<Error> error;
    auto bytes = readBytes(path, &error);
    if (!bytes) return error.value_or(fileError("cannot read " + std::string(path)));
    return std::move(*bytes);
}

Status OvPBackupFiles::safeReplace(std::string_view source, std::string_view target) {
    auto bytes = readFile(source);
    if (!bytes) return bytes.error();
    // The bytes that get checked are the very bytes that get written, so a source changing on disk
    // meanwhile cannot slip past the check.
    return replaceWithSettings(*bytes, source, target);
}

Status OvPBackupFiles::replaceWithSettings(const Bytes& bytes, std::string_view sourceName, std::string_view target) {
    // Must stay ahead of the write: this is what keeps damaged or empty bytes from replacing good
    // settings.
    if (!isDictionaryPropertyList(bytes)) {
        return fileError(std::string(sourceName) + " is not a property list of settings");
    }
    if (Status written = writeWhole(target, bytes); !written) return written;
    // Set after the write, because the rename puts a new file in place with its own mode. The
    // outcome is not examined, so the copy counts as done either way.
    OvPFileManager::setPermissions(Value(OvPFileManager::kCopiedFilePermissions), target);
    return success();
}

void OvPBackupFiles::giveToMobileAccount(std::string_view path) {
    auto& manager = FileManager::defaultManager();
    // The current attributes are read, the two account numbers replaced and the whole set written
    // back. A missing file ends the call quietly.
    auto attributes = manager.attributesOfItemAtPath(path);
    if (!attributes) return;
    attributes->set(NSFileOwnerAccountID, Value(static_cast<int64_t>(kMobileAccountID)));
    attributes->set(NSFileGroupOwnerAccountID, Value(static_cast<int64_t>(kMobileAccountID)));
    manager.setAttributes(*attributes, path);
}

Status OvPBackupFiles::createBackup(std::string_view identity, std::string_view directory, std::string_view name) {
    auto usable = usableName(name);
    if (!usable) return fileError("\"" + std::string(name) + "\" cannot be a backup name");
    const std::string target = plistPath(directory, *usable);
    // A backup already stored under this name is overwritten, where importBackup would pick a new
    // name instead. The source is checked first, so a tweak without readable preferences leaves
    // the old backup intact.
    Status copied = safeReplace(preferencePathForTweak(identity), target);
    if (copied) giveToMobileAccount(target);
    return copied;
}

Result<std::string> OvPBackupFiles::importBackup(std::string_view directory, const OvPBackupBundle& backup) {
    auto usable = usableName(backup.name);
    if (!usable) return fileError("\"" + backup.name + "\" cannot be a backup name");
    // Name and settings are both checked before the disk is touched, so a refused import leaves no
    // folder or file behind.
    if (!isDictionaryPropertyList(backup.plist)) return fileError("the backup's settings are not a property list");
    std::string name = *usable;
    for (long number = 1; taken(plistPath(directory, name)) || taken(picturePath(directory, name)); ++number) {
        // The number is added to the original name, not to the last attempt: with "A" and "A (1)"
        // taken, the result is "A (2)", not "A (1) (2)".
        name = *usable + " (" + std::to_string(number) + ")";
    }
    const std::string target = plistPath(directory, name);
    if (Status written = writeWhole(target, backup.plist); !written) return written.error();
    if (backup.image) {
        if (Status written = writeWhole(picturePath(directory, name), *backup.image); !written) {
            FileManager::defaultManager().removeItemAtPath(target);  // all or nothing
            return written.error();
        }
    }
    // May differ from the name in the backup, so callers must use this one to find the stored
    // files.
    return name;
}

// The parameter is not called plistPath because that would hide the function of that name used
// below.
Result<std::string> OvPBackupFiles::renameBackup(std::string_view plistPathNow, std::string_view newName) {
    auto usable = usableName(newName);
    if (!usable) return fileError("\"" + std::string(newName) + "\" cannot be a backup name");
    const std::string folder = PathUtilities::stringByDeletingLastPathComponent(plistPathNow);
    const std::string target = plistPath(folder, *usable);
    // Must precede the check for taken names, or a backup keeping its name would collide with
    // itself.
    if (target == plistPathNow) return target;
    auto& manager = FileManager::defaultManager();
    // A picture of that name belongs to another backup (or is kept for one) as much as a plist.
    if (taken(target) || taken(picturePath(folder, *usable))) {
        return fileError("a backup named \"" + *usable + "\" exists");
    }
    std::optional<Error> moveError;
    // The plist moves first and alone decides the result; if it fails, the picture has not been
    // moved.
    if (!manager.moveItemAtPath(plistPathNow, target, &moveError)) {
        return moveError.value_or(fileError("cannot rename " + std::string(plistPathNow)));
    }
    // The result is ignored because a backup without a picture has nothing to move here.
    manager.moveItemAtPath(picturePathForPlistPath(plistPathNow), picturePath(folder, *usable));
    return target;
}

Result<Dictionary> OvPBackupFiles::restoreFile(std::string_view source, std::string_view identity, bool userDefaults) {
    auto bytes = readFile(source);
    if (!bytes) return bytes.error();
    return restoreSettings(*bytes, source, identity, userDefaults);
}

Result<Dictionary> OvPBackupFiles::restoreSettings(const Bytes& bytes, std::string_view sourceName,
                                                   std::string_view identity, bool userDefaults) {
    // Without this, the settings would go to a file named ".plist" and to an empty domain.
    if (identity.empty()) return fileError("no tweak to restore to");
    // Parsed here because the values are needed below; replaceWithSettings parses the same bytes
    // again for its own check.
    auto settings = PropertyList::read(bytes);
    if (!settings || !settings->isDictionary()) {
        return fileError(std::string(sourceName) + " is not a property list of settings");
    }
    // The file goes first, so when it cannot be replaced no key has been set in either store.
    if (Status replaced = replaceWithSettings(bytes, sourceName, preferencePathForTweak(identity)); !replaced) {
        return replaced.error();
    }
    const std::string domain(identity);
    auto defaults = NSUserDefaults::standardUserDefaults();
    for (const auto& [key, value] : *settings->asDictionary()) {
        // Keys are only set, never removed, in this loop: one that the store holds and the backup
        // lacks is not touched here.
        CFPreferencesSetAppValue(key, value, domain);
        if (userDefaults && defaults) defaults->setObject(value, key, domain);
    }
    return *settings->asDictionary();
}

}  // namespace ovp
