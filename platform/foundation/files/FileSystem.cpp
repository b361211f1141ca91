// FileSystem: whole-file reads, atomic writes and copies, and small folder helpers on host
// paths. Written on the POSIX calls directly because std::filesystem has no atomic write, no
// fsync and no "rename unless the destination exists".
#include "platform/foundation/files/FileSystem.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#include "platform/foundation/files/FileDescriptor.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

using Descriptor = FileDescriptor;

// Reads errno as it stands, so it has to run directly after the call that failed, before another
// call can change it.
Error lastError(const std::string& what, const fs::path& path) {
    return FileSystem::posixError(errno, what, path);
}

// A bare name such as "x.plist" has an empty parent path, which open would refuse, so "." stands
// in for it.
fs::path folderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A new, exclusively created file beside `path`, named so that it sorts out of the way
// (".name.tmp-XXXXXXXXXXXXXXXX").
Result<std::pair<fs::path, int>> createTemporaryBeside(const fs::path& path, mode_t mode) {
    thread_local std::mt19937_64 generator{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    // The cut keeps the temporary name within the usual 255-byte limit however long the target's
    // name is: 1 + 200 + 5 + 16 = 222 bytes at most.
    std::string stem = path.filename().string().substr(0, 200);
    fs::path folder = folderOf(path);
    for (int attempt = 0; attempt < 64; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(generator()));
        fs::path candidate = folder / ("." + stem + ".tmp-" + suffix);
        // O_EXCL makes open fail with EEXIST instead of opening a file or following a link already
        // at that name. The umask still narrows `mode`.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) return std::pair{candidate, fd};
        // Just a name collision is worth another draw; a missing folder or a lack of permission
        // would fail the same way each time.
        if (errno != EEXIST) return lastError("cannot create a temporary file for", path);
    }
    return FileSystem::posixError(EEXIST, "cannot create a temporary file for", path);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped: if 60 of 100
// bytes are taken, the next call offers the 40 from offset 60. On false, errno is still the one
// write set.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// Makes a rename durable; a folder that cannot be synced (some file systems) is no error.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames unless something is at the destination; the check-then-rename fallback is for
// file systems without RENAME_NOREPLACE.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes say that the flag may be unsupported; others, EEXIST among them, go to the
    // caller. EINVAL also means moving a folder into itself, which the plain rename below refuses
    // again.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    struct stat info {};
    // lstat, so that a dangling link at the destination counts as something there.
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

}  // namespace

Error FileSystem::posixError(int code, const std::string& what, const std::filesystem::path& path) {
    return Error(kPOSIXErrorDomain, code, what + " " + path.string() + ": " + std::system_category().message(code));
}

Result<Bytes> FileSystem::readFile(const std::filesystem::path& path, size_t maxBytes) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return lastError("cannot open", path);
    struct stat info {};
    // Asks the open descriptor, not the path, so the type and size belong to the file that is read
    // even if the path is renamed meanwhile.
    if (::fstat(fd.get(), &info) != 0) return lastError("cannot read", path);
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(info.st_mode)) return posixError(EISDIR, "cannot read", path);

    Bytes bytes;
    // The size serves for an early refusal and to reserve memory, not as the end of the data: the
    // file may grow while it is read, and some special files report 0.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        auto size = static_cast<uint64_t>(info.st_size);
        if (size > maxBytes) return posixError(EFBIG, "cannot read", path);
        bytes.reserve(static_cast<size_t>(size));
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return lastError("cannot read", path);
        }
        if (count == 0) break;
        // `bytes` is at most maxBytes here, so the subtraction cannot wrap, while adding to the
        // count could overflow with a huge limit. With a limit of 100000, a first read of 65536
        // leaves 34464: a next read of exactly that passes, one byte more gives EFBIG.
        if (static_cast<size_t>(count) > maxBytes - bytes.size()) return posixError(EFBIG, "cannot read", path);
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

fs::path FileSystem::temporaryFolder() {
    std::error_code failure;
    fs::path folder = fs::temp_directory_path(failure);
    return failure || folder.empty() ? fs::path("/tmp") : folder;
}

Result<fs::path> FileSystem::createPrivateFolder(std::string_view prefix) {
    // mkdtemp replaces the trailing Xs with a unique name and makes the folder 0700.
    std::string pattern = (temporaryFolder() / (std::string(prefix) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return posixError(errno, "cannot make a private folder", pattern);
    return fs::path(pattern);
}

// The descriptor is handed over as a plain int: the caller has to close it, and to rename or
// unlink the file.
Result<std::pair<fs::path, int>> FileSystem::createTemporaryFileBeside(const fs::path& path, unsigned mode) {
    return createTemporaryBeside(path, static_cast<mode_t>(mode));
}

Status FileSystem::writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    return writeFileAtomically(path, [bytes](const ChunkWriter& write) -> Status {
        write(bytes);  // a failed write is reported with its errno by the caller
        return success();
    });
}

Status FileSystem::writeFileAtomically(const std::filesystem::path& path,
                                       const std::function<Status(const ChunkWriter& write)>& produce) {
    // A path ending in a slash, such as "a/", has no file name to write to.
    if (!path.has_filename()) return posixError(EISDIR, "cannot write", path);
    auto temporary = createTemporaryBeside(path, 0666);
    if (!temporary) return temporary.error();
    // Plain names, not a structured binding: the lambdas below capture them.
    fs::path temporaryPath = temporary->first;
    Descriptor fd(temporary->second);
    // Takes the code by value, so the caller's errno is saved before unlink can change it.
    auto fail = [&](int code) {
        ::unlink(temporaryPath.c_str());
        return posixError(code, "cannot write", path);
    };

    int writeError = 0;
    // A failure stays in writeError even when `produce` ignores the false it gets or a later chunk
    // succeeds, so an incomplete file is not renamed into place.
    ChunkWriter write = [&](std::span<const uint8_t> chunk) {
        if (writeAll(fd.get(), chunk)) return true;
        writeError = errno;
        return false;
    };
    auto produced = produce(write);
    // Looked at before the producer's own result, since a producer may fail just because a write
    // did; the errno is the root cause.
    if (writeError != 0) return fail(writeError);
    if (!produced) {
        ::unlink(temporaryPath.c_str());
        return produced.error();
    }
    struct stat old {};
    // A replaced regular file passes on its permission bits, and fchmod is not narrowed by the
    // umask. This comes before the rename, so the new contents appear with the right bits. The
    // mask drops the file type: 0100600 becomes 0600.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return fail(errno);
    }
    // The data must reach the disk before the name does; otherwise a crash after the rename could
    // leave an empty or partial file in place of the old one.
    if (::fsync(fd.get()) != 0) return fail(errno);
    // Closed by hand before the rename, so that a late write error still leaves the old file in
    // place.
    if (fd.close() != 0) return fail(errno);
    if (::rename(temporaryPath.c_str(), path.c_str()) != 0) return fail(errno);
    syncFolder(folderOf(path));
    return success();
}

Status FileSystem::writeNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    if (!path.has_filename()) return posixError(EISDIR, "cannot write", path);
    // Saves writing a file that would be refused anyway; the rename below checks again, for an
    // entry that appears in the meantime.
    if (entryExists(path)) return posixError(EEXIST, "cannot write", path);
    auto temporary = createTemporaryBeside(path, 0666);
    if (!temporary) return temporary.error();
    fs::path temporaryPath = temporary->first;
    Descriptor fd(temporary->second);
    auto fail = [&](int code) {
        ::unlink(temporaryPath.c_str());
        return posixError(code, "cannot write", path);
    };
    if (!writeAll(fd.get(), bytes)) return fail(errno);
    if (::fsync(fd.get()) != 0) return fail(errno);
    if (fd.close() != 0) return fail(errno);
    if (renameNoReplace(temporaryPath, path) != 0) return fail(errno);
    syncFolder(folderOf(path));
    return success();
}

Status FileSystem::copyFile(const std::filesystem::path& source, const std::filesystem::path& destination) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.valid()) return lastError("cannot open", source);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0) return lastError("cannot read", source);
    // Links in `source` were followed by open, so this judges the target; devices, pipes and the
    // like give EINVAL.
    if (!S_ISREG(info.st_mode)) return posixError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "cannot copy", source);
    if (entryExists(destination)) return posixError(EEXIST, "cannot copy to", destination);

    // Owner-only while the copy is being filled; the source's own bits are set once the contents
    // are complete.
    auto temporary = createTemporaryBeside(destination, 0600);
    if (!temporary) return temporary.error();
    fs::path temporaryPath = temporary->first;
    Descriptor out(temporary->second);
    auto fail = [&](int code, const fs::path& culprit) {
        ::unlink(temporaryPath.c_str());
        return posixError(code, "cannot copy to", culprit);
    };

    uint8_t buffer[65536];
    for (;;) {
        ssize_t count = ::read(in.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return fail(errno, source);
        }
        if (count == 0) break;
        if (!writeAll(out.get(), std::span<const uint8_t>(buffer, static_cast<size_t>(count)))) {
            return fail(errno, destination);
        }
    }
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    // Done after the last write, which would otherwise move the modification time again. The times
    // come from before the first read, so the copy's own reading does not show in them.
    if (::fchmod(out.get(), info.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0) {
        return fail(errno, destination);
    }
    if (::fsync(out.get()) != 0) return fail(errno, destination);
    if (out.close() != 0) return fail(errno, destination);
    if (renameNoReplace(temporaryPath, destination) != 0) return fail(errno, destination);
    syncFolder(folderOf(destination));
    return success();
}

// Across file systems this fails with EXDEV, as rename does; nothing is copied here.
Status FileSystem::renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameNoReplace(from, to) != 0) return lastError("cannot move " + from.string() + " to", to);
    return success();
}

// Follows links, so a dangling link gives false here but true from entryExists. A path that cannot
// be looked up, for instance for lack of permission, gives false too.
bool FileSystem::exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FileSystem::entryExists(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool FileSystem::isDirectory(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileSystem::isRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Status FileSystem::createDirectories(const std::filesystem::path& path) {
    std::error_code error;
    fs::create_directories(path, error);
    // The outcome is judged by what is there, so a folder that already existed, or that another
    // process made meanwhile, is success.
    if (isDirectory(path)) return success();
    int code = error ? error.value() : EEXIST;
    if (entryExists(path)) code = EEXIST;  // something that is not a folder holds the name
    return posixError(code, "cannot create the folder", path);
}

Status FileSystem::remove(const std::filesystem::path& path) {
    // remove_all counts a missing path as success, so the absence has to be reported here. A
    // dangling link passes this check and can be removed.
    if (!entryExists(path)) return posixError(ENOENT, "cannot remove", path);
    std::error_code error;
    fs::remove_all(path, error);
    // A folder tree may already be partly gone when this error is returned.
    if (error) return posixError(error.value(), "cannot remove", path);
    return success();
}

}  // namespace ovp
