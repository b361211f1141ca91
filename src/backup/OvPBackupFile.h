// OvPBackupFile: the ".ovpbackup" file, a backup's bundle dictionary as a bare keyed archive
// (neither compressed nor Base64), written beside the backup's ".plist". The backup list's
// `createOvPBackupForPlistPath:` runs `write` as one task on a high-priority background
// queue; here it is the synchronous work of that task.
#pragma once

#include <optional>
#include <string>

#include "src/backup/OvPBackupBundle.h"

namespace ovp {

class OvPBackupFile {
public:
    static constexpr const char* kExtension = "ovpbackup";

    // "x/Backup 1.plist" -> "x/Backup 1.ovpbackup" (device paths).
    static std::string pathForPlistPath(const std::string& plistPath);

    // For the backup at the device path `plistPath`: name = its last component without the
    // extension, the picture beside it as JPEG at quality 0.0, bundle = `bundle`; writes the
    // archive atomically to pathForPlistPath, replacing an earlier file. Without plist bytes
    // nothing is written. False when nothing was written (a failed write is otherwise
    // ignored by the page).
    static bool write(const std::string& plistPath, const std::string& bundle);

    // The bundle in a ".ovpbackup" file at a device path (unarchiving only).
    static std::optional<OvPBackupBundle> read(const std::string& path);
};

}  // namespace ovp
