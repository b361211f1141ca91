// The ".ovpbackup" backup file (see OvPBackupFile.h).
#include "src/backup/OvPBackupFile.h"

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/PathUtilities.h"

namespace ovp {

std::string OvPBackupFile::pathForPlistPath(const std::string& plistPath) {
    return PathUtilities::stringByDeletingPathExtension(plistPath) + "." + kExtension;
}

bool OvPBackupFile::write(const std::string& plistPath, const std::string& bundle) {
    // The folder goes first, then the extension: "x/Backup 1.plist" gives "Backup 1.plist", then
    // "Backup 1". This name is stored inside the archive.
    std::string name = PathUtilities::stringByDeletingPathExtension(PathUtilities::lastPathComponent(plistPath));
    auto backup = OvPBackupBundle::loadFromPlistPath(plistPath, name, bundle);
    if (!backup) return false;
    auto archive = backup->archivedData();
    if (!archive) return false;
    // The target is touched only once the whole archive is in memory, so a failure up to here
    // leaves an earlier file as it was.
    auto target = DeviceRoot::hostPath(pathForPlistPath(plistPath));
    if (!target) return false;
    return FileSystem::writeFileAtomically(*target, *archive).ok();
}

std::optional<OvPBackupBundle> OvPBackupFile::read(const std::string& path) {
    auto host = DeviceRoot::hostPath(path);
    if (!host) return std::nullopt;
    auto bytes = FileSystem::readFile(*host);
    if (!bytes) return std::nullopt;
    // The name comes back exactly as archived; OvPBackupFiles::importBackup makes it a usable file
    // name when the backup is stored.
    return OvPBackupBundle::fromArchivedData(*bytes);
}

}  // namespace ovp
