// OvPFileManager: the file steps the library repeats, as class operations on device paths:
// copying a file into place with mode 0644, creating a folder with mode 0777, removing an
// item and asking whether a path exists.
//
// Each operation runs all of its steps whatever the earlier ones gave, and reports only
// through the optional error slot: the error of the last step that failed, or nothing when
// every step succeeded. Nothing is returned and nothing raised.
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPFileManager {
public:
    OvPFileManager() = delete;

    // The permission values the library passes (a copied file, a created folder).
    static constexpr int kCopiedFilePermissions = 420;       // 0644
    static constexpr int kCreatedDirectoryPermissions = 511;  // 0777

    // setPermissions:ofFileAtPath:error: reads the item's attributes, puts `permissions`
    // (a number, taken as a signed 16-bit value) in NSFilePosixPermissions and writes the
    // whole set back.
    static void setPermissions(const Value& permissions, std::string_view path, std::optional<Error>* error = nullptr);

    // copyFileAtPath:toPath:replaceExisting:error: creates the destination's folder when it
    // is missing, otherwise removes an existing destination when asked to, copies, and sets
    // the destination's mode to 0644 (also when the copy failed onto an existing file).
    static void copyFileAtPath(std::string_view source, std::string_view destination, bool replaceExisting,
                               std::optional<Error>* error = nullptr);

    // createDirectoryAtPath:removeLastPathComponent:error: creates the folder at the path, or
    // at the path without its last component when the flag is set, with every missing folder
    // above it, then sets its mode to 0777 (also when it existed).
    static void createDirectoryAtPath(std::string_view path, bool removeLastPathComponent,
                                      std::optional<Error>* error = nullptr);

    // removeFileAtPath:error: removes the file or the folder tree.
    static void removeFileAtPath(std::string_view path, std::optional<Error>* error = nullptr);

    // fileOrDirectoryExists: whether anything is at the path.
    static bool fileOrDirectoryExists(std::string_view path);
};

}  // namespace ovp
