// FileManager: NSFileManager's operations on device paths, on top of DeviceRoot and
// FileSystem, with Foundation's error codes.
#include "platform/foundation/files/FileManager.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// Carries out file operations in three steps: device paths are mapped to the host, the work is
// done there by system calls or FileSystem, and a failure is told in terms of the device paths.
// Access says whether the failing side was being read or written, since Foundation has separate
// codes for the two. The helpers fail, failWith and mapPath fill the caller's optional error slot,
// so a method can return at once. Larger operations build on smaller ones: a move may fall back to
// a copy and a removal, and creating a file or folder may end in setAttributes, which maps the
// device path again.
enum class Access { Read, Write };

// The reserve leaves room for the two quotation marks, so the text is built in one allocation.
std::string quoted(std::string_view path) {
    std::string text;
    text.reserve(path.size() + 2);
    text.push_back('"');
    text.append(path);
    text.push_back('"');
    return text;
}

// Foundation's code for an errno, where it has one; the errno itself otherwise.
Error fileError(int code, Access access, const std::string& what, const std::string& reason) {
    bool reading = access == Access::Read;
    // Zero means that Foundation has no code for this errno. ELOOP, for example, reaches the
    // default case and is reported in the POSIX domain with its own number.
    int64_t cocoa = 0;
    switch (code) {
        case ENOENT: cocoa = reading ? NSFileReadNoSuchFileError : NSFileNoSuchFileError; break;
        // These codes come from creating, renaming or removing entries, so the result is the write
        // code whatever the access.
        case EEXIST:
        case ENOTEMPTY: cocoa = NSFileWriteFileExistsError; break;
        case EACCES:
        case EPERM: cocoa = reading ? NSFileReadNoPermissionError : NSFileWriteNoPermissionError; break;
        case ENAMETOOLONG: cocoa = reading ? NSFileReadInvalidFileNameError : NSFileWriteInvalidFileNameError; break;
        case ENOSPC:
        case EDQUOT: cocoa = NSFileWriteOutOfSpaceError; break;
        case EROFS: cocoa = NSFileWriteVolumeReadOnlyError; break;
        case EFBIG: cocoa = reading ? NSFileReadTooLargeError : NSFileWriteOutOfSpaceError; break;
        default: break;
    }
    std::string description = what + ": " + reason;
    if (cocoa != 0) return Error(kCocoaErrorDomain, cocoa, std::move(description));
    return Error(kPOSIXErrorDomain, code, std::move(description));
}

Error fileError(int code, Access access, const std::string& what) {
    // Takes the system's own text as the reason; the longer overload is for callers that know a
    // better one.
    return fileError(code, access, what, std::system_category().message(code));
}

bool fail(std::optional<Error>* slot, Error error) {
    // A null slot means that the caller does not want the error, which is then dropped. The
    // constant false lets a method report and leave in one statement.
    if (slot) *slot = std::move(error);
    return false;
}

// The host path of a device path, or the refusal put into the slot.
std::optional<fs::path> mapPath(std::string_view devicePath, Access access, const std::string& what,
                                std::optional<Error>* slot) {
    auto host = DeviceRoot::hostPath(devicePath);
    if (host) return std::move(host).value();
    // The refusal passes through the same table as an errno: EACCES for a path that leads outside
    // becomes a Foundation permission error, while EINVAL and ELOOP stay POSIX codes. DeviceRoot's
    // own description is kept as the reason.
    fail(slot, fileError(static_cast<int>(host.error().code), access, what, host.error().description));
    return std::nullopt;
}

// A FileSystem failure (POSIX domain, errno code) told in device terms.
bool failWith(std::optional<Error>* slot, const Error& posix, Access access, const std::string& what) {
    // Only the number is taken over. The text is built anew from `what`, so the description made
    // for the host path does not reach the caller.
    return fail(slot, fileError(static_cast<int>(posix.code), access, what));
}

Date dateOf(const struct timespec& time) {
    // The reference date is subtracted in whole seconds before the conversion to double. The
    // smaller number leaves more of the double's precision for the fraction.
    return Date{static_cast<double>(time.tv_sec - static_cast<time_t>(Date::kReferenceDateUnixTime)) +
                static_cast<double>(time.tv_nsec) * 1e-9};
}

struct timespec timespecOf(Date date) {
    double unix = date.unixTime();
    // Floor, not truncation, keeps the nanoseconds from going negative before 1970: -0.25 becomes
    // -1 second and 750000000 nanoseconds.
    double seconds = std::floor(unix);
    auto nanoseconds = static_cast<long>(std::llround((unix - seconds) * 1e9));
    // Rounding can fill up the whole second: a fraction of 0.9999999999 gives 1000000000
    // nanoseconds, which utimensat would refuse, so it is carried into the seconds.
    if (nanoseconds >= 1000000000L) {
        seconds += 1;
        nanoseconds -= 1000000000L;
    }
    return {static_cast<time_t>(seconds), nanoseconds};
}

std::optional<std::string> userName(uid_t uid) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The call returns 0 with a null `found` when no such account exists, so both must be tested.
    // An entry too large for the buffer also counts as no name.
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    // The name points into the local buffer, so it must be copied into a string before the
    // function returns.
    return std::string(found->pw_name);
}

std::optional<std::string> groupName(gid_t gid) {
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    // As with users, a group id without an entry is an ordinary case and gives no name rather than
    // an error.
    if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return std::string(found->gr_name);
}

std::optional<uid_t> userId(const std::string& name) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The text is looked up only as a name: "501" is not taken for a number, and an unknown name
    // gives nothing, which setAttributes refuses.
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return found->pw_uid;
}

std::optional<gid_t> groupId(const std::string& name) {
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getgrnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
    return found->gr_gid;
}

const char* typeName(mode_t mode) {
    if (S_ISREG(mode)) return NSFileTypeRegular;
    if (S_ISDIR(mode)) return NSFileTypeDirectory;
    if (S_ISLNK(mode)) return NSFileTypeSymbolicLink;
    if (S_ISCHR(mode)) return NSFileTypeCharacterSpecial;
    if (S_ISBLK(mode)) return NSFileTypeBlockSpecial;
    if (S_ISSOCK(mode)) return NSFileTypeSocket;
    // Whatever matched no test above ends here, a FIFO among them.
    return NSFileTypeUnknown;
}

// An account id from an attribute value: a number in the id range.
std::optional<uint32_t> accountId(const Value& value) {
    if (!value.isNumber() || value.isReal()) return std::nullopt;
    int64_t number = value.integerValue();
    // UINT32_MAX is left out because it equals (uid_t)-1, which chown takes as "leave unchanged";
    // an attribute with that value would otherwise be ignored without an error.
    if (number < 0 || number >= static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
    return static_cast<uint32_t>(number);
}

// A copy of a folder tree: files whole, links as links, folders with their permission bits.
Status copyTree(const fs::path& source, const fs::path& destination) {
    struct stat info {};
    // lstat looks at the entry itself, so a link inside the tree is copied as a link and its
    // target is not pulled in.
    if (::lstat(source.c_str(), &info) != 0) return FileSystem::posixError(errno, "cannot read", source);
    if (S_ISREG(info.st_mode)) return FileSystem::copyFile(source, destination);
    if (S_ISLNK(info.st_mode)) {
        std::error_code error;
        fs::copy_symlink(source, destination, error);
        if (error) return FileSystem::posixError(error.value(), "cannot copy to", destination);
        return success();
    }
    if (!S_ISDIR(info.st_mode)) return FileSystem::posixError(ENOTSUP, "cannot copy the special file", source);
    // The owner needs write access while the folder is being filled, even when the source folder
    // is read-only. The source's real bits are set at the end.
    if (::mkdir(destination.c_str(), 0700) != 0) return FileSystem::posixError(errno, "cannot create", destination);
    DIR* stream = ::opendir(source.c_str());
    if (!stream) return FileSystem::posixError(errno, "cannot read", source);
    // The names are gathered and the stream closed before the recursion, so a deep tree does not
    // hold one open descriptor per level.
    std::vector<std::string> names;
    while (struct dirent* item = ::readdir(stream)) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) names.emplace_back(item->d_name);
    }
    ::closedir(stream);
    for (const auto& name : names) {
        auto copied = copyTree(source / name, destination / name);
        if (!copied) return copied;
    }
    // This must come after the children, since a mode such as 0555 would stop an ordinary user
    // from creating them. The mask drops the file type: 040755 becomes 0755.
    if (::chmod(destination.c_str(), info.st_mode & 07777) != 0) {
        return FileSystem::posixError(errno, "cannot set permissions of", destination);
    }
    return success();
}

bool isInside(const fs::path& folder, const fs::path& candidate) {
    std::error_code ignored;
    // Both paths are resolved first, so a folder reached through a link is still recognised. The
    // weak form accepts a candidate that does not exist yet, as a copy's destination does not.
    fs::path realFolder = fs::weakly_canonical(folder, ignored);
    fs::path realCandidate = fs::weakly_canonical(candidate, ignored);
    auto [folderEnd, candidateEnd] =
        std::mismatch(realFolder.begin(), realFolder.end(), realCandidate.begin(), realCandidate.end());
    // The comparison goes by whole components: "/r/a" holds "/r/a/b" and also "/r/a" itself, but
    // not "/r/ab".
    return folderEnd == realFolder.end();
}

}  // namespace

FileManager& FileManager::defaultManager() {
    // Created on the first call and shared by the whole process; the language makes this
    // initialization safe when several threads arrive together.
    static FileManager manager;
    return manager;
}

bool FileManager::fileExistsAtPath(std::string_view path, bool* isDirectory) const {
    auto host = DeviceRoot::hostPath(path);
    struct stat info {};
    // stat follows links, so a link counts as existing only when its target does. On a false
    // result isDirectory is left untouched.
    if (!host || ::stat(host->c_str(), &info) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

bool FileManager::createDirectoryAtPath(std::string_view path, bool withIntermediateDirectories,
                                        const Dictionary* attributes, std::optional<Error>* error) const {
    std::string what = "cannot create the folder " + quoted(path);
    auto host = mapPath(path, Access::Write, what, error);
    if (!host) return false;
    if (withIntermediateDirectories) {
        // Must be read before the creation, after which the folder is there in either case. It
        // decides below whether the attributes apply: a folder that already existed keeps its own.
        bool existed = FileSystem::isDirectory(*host);
        auto created = FileSystem::createDirectories(*host);
        if (!created) return failWith(error, created.error(), Access::Write, what);
        if (existed) return true;
    } else if (::mkdir(host->c_str(), 0777) != 0) {
        // Without intermediate folders mkdir is strict: an existing entry gives EEXIST and a
        // missing parent ENOENT, and both are errors here.
        return fail(error, fileError(errno, Access::Write, what));
    }
    // The folder is not removed when this step fails, so false can also mean that it was created
    // without all of its attributes.
    if (attributes && !attributes->empty()) return setAttributes(*attributes, path, error);
    return true;
}

bool FileManager::copyItemAtPath(std::string_view source, std::string_view destination,
                                 std::optional<Error>* error) const {
    std::string what = "cannot copy " + quoted(source) + " to " + quoted(destination);
    auto from = mapPath(source, Access::Read, what, error);
    if (!from) return false;
    auto to = mapPath(destination, Access::Write, what, error);
    if (!to) return false;
    struct stat info {};
    if (::lstat(from->c_str(), &info) != 0) return fail(error, fileError(errno, Access::Read, what));
    // A copy never replaces anything, so an existing destination is refused before any data is
    // written.
    if (FileSystem::entryExists(*to)) return fail(error, fileError(EEXIST, Access::Write, what));
    // Tested separately so that a missing parent is reported as a write to a missing path. Parents
    // are not created here.
    if (!FileSystem::isDirectory(to->parent_path())) return fail(error, fileError(ENOENT, Access::Write, what));
    // copyTree creates the destination before it lists the source. Copying "/a" to "/a/b" would
    // therefore find "b" in the listing, copy it to "/a/b/b", and go on ever deeper.
    if (S_ISDIR(info.st_mode) && isInside(*from, *to)) {
        return fail(error, fileError(EINVAL, Access::Write, what, "a folder cannot be copied into itself"));
    }
    auto copied = copyTree(*from, *to);
    if (!copied) {
        // A tree copy that failed half-way leaves nothing behind.
        if (S_ISDIR(info.st_mode)) (void)FileSystem::remove(*to);
        return failWith(error, copied.error(), Access::Write, what);
    }
    return true;
}

bool FileManager::moveItemAtPath(std::string_view source, std::string_view destination,
                                 std::optional<Error>* error) const {
    std::string what = "cannot move " + quoted(source) + " to " + quoted(destination);
    auto from = mapPath(source, Access::Write, what, error);
    if (!from) return false;
    auto to = mapPath(destination, Access::Write, what, error);
    if (!to) return false;
    // The source is checked by itself, so that its absence is reported before the destination
    // comes into play.
    if (!FileSystem::entryExists(*from)) return fail(error, fileError(ENOENT, Access::Write, what));
    auto moved = FileSystem::renameWithoutReplacing(*from, *to);
    if (moved) return true;
    // EXDEV is the one failure with another way to the goal; the rest go to the caller, and the
    // source is not copied.
    if (moved.error().code != EXDEV) return failWith(error, moved.error(), Access::Write, what);
    // Another file system under the root: copy, then remove the original.
    if (!copyItemAtPath(source, destination, error)) return false;
    // The original is removed only after the whole copy has succeeded, so a failure at either step
    // leaves a complete item at one of the two paths.
    auto removed = FileSystem::remove(*from);
    if (!removed) return failWith(error, removed.error(), Access::Write, what);
    return true;
}

bool FileManager::removeItemAtPath(std::string_view path, std::optional<Error>* error) const {
    std::string what = "cannot remove " + quoted(path);
    auto host = mapPath(path, Access::Write, what, error);
    if (!host) return false;
    // "/" and "/tmp/.." both map to the root with no component added, so comparing the paths
    // catches either spelling.
    if (*host == DeviceRoot::root()) return fail(error, fileError(EPERM, Access::Write, what, "it is the device root"));
    auto removed = FileSystem::remove(*host);
    if (!removed) return failWith(error, removed.error(), Access::Write, what);
    return true;
}

bool FileManager::replaceItemAtPath(std::string_view destination, std::string_view withItem,
                                    std::optional<Error>* error) const {
    std::string what = "cannot replace " + quoted(destination) + " with " + quoted(withItem);
    auto target = mapPath(destination, Access::Write, what, error);
    if (!target) return false;
    auto item = mapPath(withItem, Access::Write, what, error);
    if (!item) return false;
    struct stat itemInfo {};
    if (::lstat(item->c_str(), &itemInfo) != 0) return fail(error, fileError(errno, Access::Write, what));
    struct stat targetInfo {};
    bool targetExists = ::lstat(target->c_str(), &targetInfo) == 0;
    // The new item takes on the old one's permission bits before the rename, so the destination
    // never shows the wrong ones. Links are left out on both sides because chmod would change what
    // they point to.
    if (targetExists && !S_ISLNK(itemInfo.st_mode) && !S_ISLNK(targetInfo.st_mode) &&
        ::chmod(item->c_str(), targetInfo.st_mode & 07777) != 0) {
        return fail(error, fileError(errno, Access::Write, what));
    }
    if (::rename(item->c_str(), target->c_str()) == 0) return true;
    // Saved at once, because later calls may overwrite errno.
    int code = errno;
    bool bothFolders = targetExists && S_ISDIR(itemInfo.st_mode) && S_ISDIR(targetInfo.st_mode);
    // rename itself replaces a file or an empty folder. For a folder that is not empty, POSIX
    // allows either of these two codes, so both lead to the exchange.
    if (!bothFolders || (code != ENOTEMPTY && code != EEXIST)) return fail(error, fileError(code, Access::Write, what));
    // A full folder over a full folder: swap them in one step, then remove the old one.
    if (::renameat2(AT_FDCWD, item->c_str(), AT_FDCWD, target->c_str(), RENAME_EXCHANGE) != 0) {
        return fail(error, fileError(errno, Access::Write, what));
    }
    // After the exchange the item's path holds the old folder, so this removes the replaced
    // content and not the new one.
    auto removed = FileSystem::remove(*item);
    if (!removed) return failWith(error, removed.error(), Access::Write, what);
    return true;
}

std::optional<Dictionary> FileManager::attributesOfItemAtPath(std::string_view path,
                                                              std::optional<Error>* error) const {
    std::string what = "cannot read the attributes of " + quoted(path);
    auto host = mapPath(path, Access::Read, what, error);
    if (!host) return std::nullopt;
    struct stat info {};
    // lstat describes a link itself, so its type, size and dates are not those of its target.
    // setAttributes, in contrast, follows links.
    if (::lstat(host->c_str(), &info) != 0) {
        fail(error, fileError(errno, Access::Read, what));
        return std::nullopt;
    }
    Dictionary attributes;
    attributes.set(NSFileType, typeName(info.st_mode));
    attributes.set(NSFileSize, static_cast<uint64_t>(info.st_size));
    attributes.set(NSFileModificationDate, dateOf(info.st_mtim));
    attributes.set(NSFileReferenceCount, static_cast<uint64_t>(info.st_nlink));
    attributes.set(NSFileSystemNumber, static_cast<uint64_t>(info.st_dev));
    attributes.set(NSFileSystemFileNumber, static_cast<uint64_t>(info.st_ino));
    attributes.set(NSFileOwnerAccountID, static_cast<uint64_t>(info.st_uid));
    attributes.set(NSFileGroupOwnerAccountID, static_cast<uint64_t>(info.st_gid));
    // The file type bits are masked off, since NSFileType carries them: a mode of 0100644 is
    // stored as 0644, which is 420 in decimal.
    attributes.set(NSFilePosixPermissions, static_cast<int64_t>(info.st_mode & 07777));
    // An id without an account on the host leaves the name out, while the numeric id is present in
    // every result.
    if (auto name = userName(info.st_uid)) attributes.set(NSFileOwnerAccountName, *name);
    if (auto name = groupName(info.st_gid)) attributes.set(NSFileGroupOwnerAccountName, *name);
    return attributes;
}

bool FileManager::setAttributes(const Dictionary& attributes, std::string_view path,
                                std::optional<Error>* error) const {
    std::string what = "cannot set the attributes of " + quoted(path);
    auto host = mapPath(path, Access::Write, what, error);
    if (!host) return false;
    struct stat info {};
    // Follows links, as do the chown, chmod and utimensat calls below, so the values compared
    // belong to the item that is changed.
    if (::stat(host->c_str(), &info) != 0) return fail(error, fileError(errno, Access::Write, what));
    // EINVAL has no Foundation code in fileError, so a value of the wrong kind is reported in the
    // POSIX domain with the key's name. Changes already made by earlier steps are not undone.
    auto invalid = [&](const char* key) {
        return fail(error, fileError(EINVAL, Access::Write, what, std::string("unusable ") + key + " value"));
    };

    // Owner and group first: a change of owner clears set-id bits the permissions may set.
    std::optional<uid_t> owner;
    // The numeric id wins over the name. With both present, as attributesOfItemAtPath may give
    // them, the name is not even looked up.
    if (const Value* value = attributes.find(NSFileOwnerAccountID)) {
        auto id = accountId(*value);
        if (!id) return invalid(NSFileOwnerAccountID);
        owner = *id;
    } else if (const Value* name = attributes.find(NSFileOwnerAccountName)) {
        if (!name->isString() || !(owner = userId(*name->asString()))) return invalid(NSFileOwnerAccountName);
    }
    std::optional<gid_t> group;
    if (const Value* value = attributes.find(NSFileGroupOwnerAccountID)) {
        auto id = accountId(*value);
        if (!id) return invalid(NSFileGroupOwnerAccountID);
        group = *id;
    } else if (const Value* name = attributes.find(NSFileGroupOwnerAccountName)) {
        if (!name->isString() || !(group = groupId(*name->asString()))) return invalid(NSFileGroupOwnerAccountName);
    }
    // Skipped when nothing would change, so handing back attributes just read needs no right to
    // change owners. In the call, -1 leaves the side that was not asked for as it is.
    if ((owner && *owner != info.st_uid) || (group && *group != info.st_gid)) {
        if (::chown(host->c_str(), owner ? *owner : static_cast<uid_t>(-1), group ? *group : static_cast<gid_t>(-1)) != 0) {
            return fail(error, fileError(errno, Access::Write, what));
        }
    }

    if (const Value* value = attributes.find(NSFilePosixPermissions)) {
        if (!value->isNumber() || value->isReal()) return invalid(NSFilePosixPermissions);
        // Bits above the permissions are dropped rather than refused, so a full st_mode of 0100644
        // sets 0644.
        auto mode = static_cast<mode_t>(static_cast<uint64_t>(value->integerValue()) & 07777);
        if (::chmod(host->c_str(), mode) != 0) return fail(error, fileError(errno, Access::Write, what));
    }

    if (const Value* value = attributes.find(NSFileModificationDate)) {
        if (!value->isDate()) return invalid(NSFileModificationDate);
        // A double counting hundreds of millions of seconds resolves only about a tenth of a
        // microsecond. Writing back a date just read would shift the file's time slightly, so an
        // equal date is left alone.
        if (value->date() != dateOf(info.st_mtim)) {
            // The first entry is the access time, which UTIME_OMIT leaves unchanged.
            const struct timespec times[2] = {{0, UTIME_OMIT}, timespecOf(value->date())};
            if (::utimensat(AT_FDCWD, host->c_str(), times, 0) != 0) {
                return fail(error, fileError(errno, Access::Write, what));
            }
        }
    }
    return true;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectoryAtPath(std::string_view path,
                                                                               std::optional<Error>* error) const {
    std::string what = "cannot list the folder " + quoted(path);
    auto host = mapPath(path, Access::Read, what, error);
    if (!host) return std::nullopt;
    DIR* stream = ::opendir(host->c_str());
    if (!stream) {
        fail(error, fileError(errno, Access::Read, what));
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (struct dirent* item = ::readdir(stream)) {
        if (std::strcmp(item->d_name, ".") != 0 && std::strcmp(item->d_name, "..") != 0) names.emplace_back(item->d_name);
    }
    ::closedir(stream);
    // readdir promises no order; sorting makes the result the same on every file system.
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<DirectoryEnumerator> FileManager::enumeratorAtPath(std::string_view path) const {
    auto host = DeviceRoot::hostPath(path);
    // A refused path, a missing one and one that is not a folder all give null, with no reason
    // told.
    if (!host || !FileSystem::isDirectory(*host)) return nullptr;
    return std::make_unique<DirectoryEnumerator>(*host);
}

std::optional<std::vector<std::string>> FileManager::subpathsOfDirectoryAtPath(std::string_view path,
                                                                               std::optional<Error>* error) const {
    std::string what = "cannot list the folder " + quoted(path);
    auto host = mapPath(path, Access::Read, what, error);
    if (!host) return std::nullopt;
    // The enumerator has no way to report an error: a missing folder would look like an empty one,
    // so it is tested before the walk.
    if (!FileSystem::isDirectory(*host)) {
        // ENOTDIR has no Foundation code in fileError and stays a POSIX error, while ENOENT
        // becomes the Foundation code for reading a missing file.
        fail(error, fileError(FileSystem::exists(*host) ? ENOTDIR : ENOENT, Access::Read, what));
        return std::nullopt;
    }
    DirectoryEnumerator walk(*host);
    std::vector<std::string> paths;
    while (auto next = walk.nextObject()) paths.push_back(std::move(*next));
    return paths;
}

std::optional<Bytes> FileManager::contentsAtPath(std::string_view path) const {
    auto host = DeviceRoot::hostPath(path);
    if (!host) return std::nullopt;
    auto bytes = FileSystem::readFile(*host);
    // There is no error slot here, so a refused path and a failed read look the same to the
    // caller. An empty file differs from both: it gives an empty value.
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

bool FileManager::createFileAtPath(std::string_view path, std::span<const uint8_t> contents,
                                   const Dictionary* attributes) const {
    auto host = DeviceRoot::hostPath(path);
    if (!host || !FileSystem::writeFileAtomically(*host, contents)) return false;
    // The contents are already in place at this point, so false may also mean that only the
    // attributes could not be set.
    return !attributes || setAttributes(*attributes, path);
}

std::string FileManager::temporaryDirectory() const {
    // Creates the folder on demand under the root. A failure is ignored here and shows up when the
    // caller first uses the folder.
    if (auto host = DeviceRoot::hostPath("/tmp")) (void)FileSystem::createDirectories(*host);
    // The device path is returned, not the host path, so that it can be handed to the other
    // methods, which map it themselves.
    return "/tmp";
}

}  // namespace ovp
