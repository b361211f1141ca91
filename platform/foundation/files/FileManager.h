// FileManager: the NSFileManager stand-in. It works on DEVICE paths, mapped under the device
// root (DeviceRoot), and reports failures as Foundation does: a false or empty result, and
// an ovp::Error in the error slot when the caller passed one. Codes are NSCocoaErrorDomain
// ones where Foundation uses them (no such file, file exists, no permission, out of space,
// read-only volume, name too long) and the errno in NSPOSIXErrorDomain otherwise; the
// description names the device path. The slot is left alone on success.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/CocoaErrors.h"
#include "platform/foundation/files/DirectoryEnumerator.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

// Attribute keys and the values of NSFileType.
inline constexpr const char* NSFileType = "NSFileType";
inline constexpr const char* NSFileSize = "NSFileSize";
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";
inline constexpr const char* NSFileReferenceCount = "NSFileReferenceCount";
inline constexpr const char* NSFileSystemNumber = "NSFileSystemNumber";
inline constexpr const char* NSFileSystemFileNumber = "NSFileSystemFileNumber";
inline constexpr const char* NSFileOwnerAccountID = "NSFileOwnerAccountID";
inline constexpr const char* NSFileGroupOwnerAccountID = "NSFileGroupOwnerAccountID";
inline constexpr const char* NSFileOwnerAccountName = "NSFileOwnerAccountName";
inline constexpr const char* NSFileGroupOwnerAccountName = "NSFileGroupOwnerAccountName";
inline constexpr const char* NSFilePosixPermissions = "NSFilePosixPermissions";
inline constexpr const char* NSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* NSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline constexpr const char* NSFileTypeCharacterSpecial = "NSFileTypeCharacterSpecial";
inline constexpr const char* NSFileTypeBlockSpecial = "NSFileTypeBlockSpecial";
inline constexpr const char* NSFileTypeSocket = "NSFileTypeSocket";
inline constexpr const char* NSFileTypeUnknown = "NSFileTypeUnknown";

class FileManager {
public:
    // The shared manager. It keeps no state; any thread may use it.
    static FileManager& defaultManager();

    // Whether something is at the path, links followed (a dangling link is nothing).
    bool fileExistsAtPath(std::string_view path, bool* isDirectory = nullptr) const;

    // Without intermediates the parent must exist and the path must not; with them, an
    // existing folder is success. `attributes` (permissions, owner, group) are applied to
    // the folder named by the path.
    bool createDirectoryAtPath(std::string_view path, bool withIntermediateDirectories,
                               const Dictionary* attributes, std::optional<Error>* error = nullptr) const;

    // Copies a file, a link (as a link) or a folder tree, keeping permissions. Fails with
    // NSFileWriteFileExistsError when the destination exists; a single file appears whole
    // or not at all.
    bool copyItemAtPath(std::string_view source, std::string_view destination,
                        std::optional<Error>* error = nullptr) const;
    // Renames (or copies and removes across file systems); fails when the destination exists.
    bool moveItemAtPath(std::string_view source, std::string_view destination,
                        std::optional<Error>* error = nullptr) const;
    // Removes a file, a link or a folder tree. The device root itself cannot be removed.
    bool removeItemAtPath(std::string_view path, std::optional<Error>* error = nullptr) const;

    // replaceItemAtURL:withItemAtURL:backupItemName:options:resultingItemURL:error: with no
    // backup and default options: the item at `withItem` takes the place of `destination` in
    // one rename (the item is gone from its old place) and keeps the replaced item's
    // permission bits. A missing destination is simply created.
    bool replaceItemAtPath(std::string_view destination, std::string_view withItem,
                           std::optional<Error>* error = nullptr) const;

    // The item's attributes (its own, a link is not followed): NSFileType, NSFileSize,
    // NSFileModificationDate, NSFileReferenceCount, NSFileSystemNumber,
    // NSFileSystemFileNumber, NSFileOwnerAccountID, NSFileGroupOwnerAccountID,
    // NSFilePosixPermissions, and the owner and group names when the host knows them.
    std::optional<Dictionary> attributesOfItemAtPath(std::string_view path,
                                                     std::optional<Error>* error = nullptr) const;
    // Applies NSFileOwnerAccountID / NSFileGroupOwnerAccountID (or the account names when the
    // IDs are absent), then NSFilePosixPermissions (the low 12 bits), then
    // NSFileModificationDate. Other keys are ignored, and owner, group or date equal to the
    // item's current ones are not set again, so an attribute set read back whole can be
    // written whole. Stops at the first failure.
    bool setAttributes(const Dictionary& attributes, std::string_view path,
                       std::optional<Error>* error = nullptr) const;

    // The names in the folder, without "." and "..", in byte order.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(std::string_view path,
                                                                      std::optional<Error>* error = nullptr) const;
    // A walk of the folder tree below the path (links are listed, not entered); nullptr when
    // the path is not a folder.
    std::unique_ptr<DirectoryEnumerator> enumeratorAtPath(std::string_view path) const;
    // Every relative path the enumerator gives, in its order.
    std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath(std::string_view path,
                                                                      std::optional<Error>* error = nullptr) const;

    // The file's bytes, or nothing when it cannot be read.
    std::optional<Bytes> contentsAtPath(std::string_view path) const;
    // Writes the file whole and atomically (replacing one that is there), then applies the
    // attributes. False on any failure.
    bool createFileAtPath(std::string_view path, std::span<const uint8_t> contents,
                          const Dictionary* attributes = nullptr) const;

    // The device's temporary folder, "/tmp" (created under the root when missing).
    std::string temporaryDirectory() const;

private:
    FileManager() = default;
};

}  // namespace ovp
