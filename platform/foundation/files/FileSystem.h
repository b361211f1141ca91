// FileSystem: the few whole-file operations on HOST paths that the platform builds on (device
// paths go through DeviceRoot first). Writes are atomic: a temporary file in the same folder
// is written, flushed to disk and renamed over the old one, so a reader sees the old file or
// the new one and never half of either.
//
// Errors are in the POSIX domain with the errno as code and a description naming the path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class FileSystem {
public:
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

    // The whole file (links followed). EISDIR for a folder, EFBIG when it holds more than
    // maxBytes.
    static Result<Bytes> readFile(const std::filesystem::path& path, size_t maxBytes = kNoLimit);

    // Replaces the file at `path` whole, or leaves the old one untouched on failure (no
    // temporary file stays behind either). The folder must exist. A file that existed keeps
    // its permission bits; a new one gets 0666 less the process's umask.
    static Status writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
    // The same, with the bytes made while writing: `produce` is handed a function that
    // appends a chunk to the file (false when that fails). When `produce` answers an error
    // or a write fails, no file is left and an old one stays as it was.
    using ChunkWriter = std::function<bool(std::span<const uint8_t> chunk)>;
    static Status writeFileAtomically(const std::filesystem::path& path,
                                      const std::function<Status(const ChunkWriter& write)>& produce);

    // Writes a file that must not exist yet: it appears whole or not at all, and EEXIST when
    // something is at `path` (checked in the same step as the rename, so nothing is replaced
    // even by a race). 0666 less the umask.
    static Status writeNewFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

    // Copies one regular file (links followed at the source) to `destination`, which must not
    // exist: the copy appears whole or not at all, with the source's permission bits and
    // modification time. EEXIST when the destination exists.
    static Status copyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

    // Renames `from` to `to` unless something is at `to` (EEXIST then), in one step where
    // the file system allows it.
    static Status renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

    // Whether something is there. exists and isDirectory follow links; entryExists does not
    // (a dangling link is an entry).
    static bool exists(const std::filesystem::path& path);
    static bool entryExists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    static bool isRegularFile(const std::filesystem::path& path);

    // Creates the folder and every missing folder above it (0777 less the umask). Succeeds
    // when the folder is already there; EEXIST when something else is.
    static Status createDirectories(const std::filesystem::path& path);

    // Removes a file, a link (not what it points to) or a whole folder tree. ENOENT when
    // nothing is there.
    static Status remove(const std::filesystem::path& path);

    // A new file beside `path` (".NAME.tmp-<random>", created exclusively with `mode`), for
    // writers that rename it into place: its path and an open descriptor the caller closes.
    static Result<std::pair<std::filesystem::path, int>> createTemporaryFileBeside(const std::filesystem::path& path,
                                                                                unsigned mode);

    // The host's folder for temporary files: $TMPDIR when it names a folder, else /tmp.
    static std::filesystem::path temporaryFolder();
    // A new folder there only this user may enter, "<prefix>-<random>"; an errno-coded POSIX
    // error when it cannot be made. The caller removes it.
    static Result<std::filesystem::path> createPrivateFolder(std::string_view prefix);

    // A POSIX-domain error "<what> <path>: <reason of errno>".
    static Error posixError(int code, const std::string& what, const std::filesystem::path& path);
};

}  // namespace ovp
