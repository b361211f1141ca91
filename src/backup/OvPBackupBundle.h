// OvPBackupBundle: the bundle dictionary that every exchange form of a backup carries
// ("plist", "image", "name", "bundle"), its keyed archive, and the backup names that become
// file names in a backup directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPBackupBundle {
public:
    static constexpr const char* kPlistKey = "plist";
    static constexpr const char* kImageKey = "image";
    static constexpr const char* kNameKey = "name";
    static constexpr const char* kBundleKey = "bundle";
    // The compression quality of a backup's picture: the lowest.
    static constexpr double kPictureQuality = 0.0;

    std::string name;                // the backup name
    std::string bundle;              // the tweak identity
    Bytes plist;                     // the bytes of the backup's ".plist" file
    std::optional<Bytes> image;      // the picture as JPEG, when the backup has one

    // {plist, image (only with a picture), name, bundle}.
    Value dictionary() const;
    // archivedDataWithRootObject: of the dictionary.
    Result<Bytes> archivedData() const;

    // The bundle in an unarchived root: a non-empty dictionary holding a string "name",
    // data "plist" and a string "bundle"; anything else is no backup. An "image" that is
    // not data counts as no picture.
    static std::optional<OvPBackupBundle> fromDictionary(const Value& root);
    // unarchiveObjectWithData: then fromDictionary (the ".ovpbackup" file's content).
    static std::optional<OvPBackupBundle> fromArchivedData(const Bytes& archive);

    // The backup stored at the device path `plistPath` ("%@/%@.plist"), as the item page
    // and the backup file writer collect it: the file's bytes, and the picture beside it
    // (plist path without extension plus ".png") as JPEG at quality 0.0 when it exists and
    // loads. No bundle without plist bytes.
    static std::optional<OvPBackupBundle> loadFromPlistPath(const std::string& plistPath, std::string name,
                                                           std::string bundle);
    // A PNG or JPEG picture (told by content) as JPEG at quality 0.0; nothing when it
    // does not load.
    static std::optional<Bytes> pictureAsJpeg(const Bytes& picture);

    // A name as backups are named on disk: every "/" replaced by "-".
    static std::string nameReplacingSlashes(std::string_view name);
    // A name received from outside (a share string), made safe to use as "%@/%@.plist" in a
    // backup directory: "/" and control characters (U+0000-U+001F, U+007F-U+009F) become
    // "-"; a name that is then empty or only dots ("." or "..") is refused.
    static std::optional<std::string> storedNameForReceivedName(std::string_view name);
};

}  // namespace ovp
