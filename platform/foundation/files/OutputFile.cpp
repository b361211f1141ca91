// OutputFile: see the header.
#include "platform/foundation/files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/files/FileSystem.h"

namespace ovp {

// Writes a command's output either through a temporary file that is renamed into place or straight
// into an existing device or FIFO. The choice is made once, on opening, and recorded as an empty
// or filled temporary path, which commit and the destructor consult later. The order is open, any
// number of writes, then one commit. Dropping the object without a successful commit closes the
// descriptor and deletes the temporary file, but bytes already sent to a device stay sent.
Result<std::unique_ptr<OutputFile>> OutputFile::open(const std::filesystem::path& path) {
    if (!path.has_filename()) return FileSystem::posixError(EISDIR, "cannot write", path);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) return FileSystem::posixError(EISDIR, "cannot write", path);
        // No O_CREAT or O_TRUNC, as the node already exists. O_NOCTTY keeps an opened terminal
        // from becoming the process's controlling terminal.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) return FileSystem::posixError(errno, "cannot write", path);
        return std::unique_ptr<OutputFile>(new OutputFile(path, {}, descriptor));
    }
    auto temporary = FileSystem::createTemporaryFileBeside(path, 0666);
    if (!temporary) return temporary.error();
    return std::unique_ptr<OutputFile>(new OutputFile(path, temporary->first, temporary->second));
}

Status OutputFile::writeWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    auto file = open(path);
    if (!file) return file.error();
    // An early return destroys the object, and its destructor removes the temporary file.
    if (Status written = (*file)->write(bytes); !written) return written;
    return (*file)->commit();
}

OutputFile::OutputFile(std::filesystem::path path, std::filesystem::path temporary, int descriptor)
    : path_(std::move(path)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

Status OutputFile::write(std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return FileSystem::posixError(errno, "cannot write", path_);
        }
        done += static_cast<size_t>(written);
    }
    return success();
}

Status OutputFile::commit() {
    if (committed_) return success();
    // In place there is nothing to rename, and fsync would fail with EINVAL on a pipe or terminal,
    // so the result of close decides.
    if (temporary_.empty()) {
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        if (result != 0) return FileSystem::posixError(errno, "cannot write", path_);
        committed_ = true;
        return success();
    }
    // A file that is replaced keeps its permission bits.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(descriptor_, old.st_mode & 07777) != 0) {
        return FileSystem::posixError(errno, "cannot write", path_);
    }
    if (::fsync(descriptor_) != 0) return FileSystem::posixError(errno, "cannot write", path_);
    const int result = ::close(descriptor_);
    // Cleared before the result is checked, so the destructor cannot close the number a second
    // time.
    descriptor_ = -1;
    if (result != 0) return FileSystem::posixError(errno, "cannot write", path_);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) return FileSystem::posixError(errno, "cannot write", path_);
    // Set only after the rename; until then the destructor still has a temporary file to delete.
    committed_ = true;
    return success();
}

}  // namespace ovp
