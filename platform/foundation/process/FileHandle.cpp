// FileHandle: reads and writes on a file descriptor, with an optional read-ahead buffer.
#include "platform/foundation/process/FileHandle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace ovp {
namespace {

// `code` is an errno value, and the message reads like "cannot read file descriptor 5: Bad file
// descriptor".
Error handleError(int code, const std::string& what, int fd) {
    return Error(kPOSIXErrorDomain, code,
                 what + " file descriptor " + std::to_string(fd) + ": " + std::system_category().message(code));
}

}  // namespace

FileHandle::FileHandle(int fileDescriptor, bool closeOnDealloc)
    : fd_(fileDescriptor), closeOnDealloc_(closeOnDealloc) {}

FileHandle::~FileHandle() {
    // A negative fd_ means closeFile() has run or there was never a valid descriptor. No lock is
    // taken, so no other thread may still be using the handle.
    if (closeOnDealloc_ && fd_ >= 0) ::close(fd_);
}

std::shared_ptr<FileHandle> FileHandle::fileHandleWithNullDevice() {
    return std::make_shared<FileHandle>(::open("/dev/null", O_RDWR | O_CLOEXEC), true);
}

std::shared_ptr<FileHandle> FileHandle::fileHandleWithStandardInput() {
    return std::make_shared<FileHandle>(STDIN_FILENO, false);
}

std::shared_ptr<FileHandle> FileHandle::fileHandleWithStandardOutput() {
    return std::make_shared<FileHandle>(STDOUT_FILENO, false);
}

std::shared_ptr<FileHandle> FileHandle::fileHandleWithStandardError() {
    return std::make_shared<FileHandle>(STDERR_FILENO, false);
}

int FileHandle::fileDescriptor() const {
    std::lock_guard lock(mutex_);
    return fd_;
}

// The caller must hold mutex_, which is not recursive. It stays held while read() blocks, so
// closeFile() and fileDescriptor() on other threads wait until the end of file or an error.
Status FileHandle::readToEndLocked() {
    uint8_t chunk[65536];
    for (;;) {
        ssize_t count = ::read(fd_, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) continue;
            return handleError(errno, "cannot read", fd_);
        }
        if (count == 0) return success();
        // Appending keeps earlier buffered bytes in front, and keeps what was read if a later read
        // fails.
        buffered_.insert(buffered_.end(), chunk, chunk + count);
    }
}

Bytes FileHandle::readDataToEndOfFile() {
    auto data = readDataToEndOfFileAndReturnError();
    if (!data) return {};
    return std::move(data).value();
}

Result<Bytes> FileHandle::readDataToEndOfFileAndReturnError() {
    std::lock_guard lock(mutex_);
    auto read = readToEndLocked();
    if (!read) return read.error();
    // Empties the buffer as it hands it over, so no byte is returned twice.
    return std::exchange(buffered_, {});
}

Bytes FileHandle::availableData() {
    std::lock_guard lock(mutex_);
    if (!buffered_.empty()) return std::exchange(buffered_, {});
    uint8_t chunk[65536];
    for (;;) {
        ssize_t count = ::read(fd_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        // A failed read looks the same as the end of file here.
        if (count <= 0) return {};
        return Bytes(chunk, chunk + count);
    }
}

Status FileHandle::bufferToEndOfFile() {
    std::lock_guard lock(mutex_);
    return readToEndLocked();
}

Status FileHandle::writeData(std::span<const uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part: if 65536 of 100000 bytes are accepted, the next call starts
        // at offset 65536 with 34464 left. Empty input makes no call at all.
        ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return handleError(errno, "cannot write to", fd_);
        }
        done += static_cast<size_t>(written);
    }
    return success();
}

void FileHandle::closeFile() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0 && closeOnDealloc_) ::close(fd_);
    // Set even when the descriptor is not owned. It keeps a second close, or the destructor, from
    // closing a number that the system may have reused. Buffered bytes remain available to
    // availableData().
    fd_ = -1;
}

}  // namespace ovp
