// HeldOutput: see the header.
#include "tools/ovp/HeldOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/foundation/files/FileSystem.h"

namespace ovp::cli {
namespace {

// Gathers output in a string and moves it to a temporary file whenever the next bytes would take
// it past the limit. Each move appends, so the file holds the older bytes and the string the
// newest, and deliver() depends on that order. Failures become POSIX-domain errors built from
// errno, which therefore has to be read before another call can change it.
Error outputError(int code, const std::string& what) {
    return Error(kPOSIXErrorDomain, code, what + ": " + std::system_category().message(code));
}

// An unnamed file of the temporary folder, or -1 with errno set.
int unnamedTemporaryFile() {
    const std::filesystem::path folder = FileSystem::temporaryFolder();
    int file = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_EXCL, 0600);
    // Only the errors that mean unnamed files are unsupported here lead to the named file; others,
    // such as a full disk, return -1 with errno intact for spill().
    if (file >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != ENOENT)) return file;
    // A file system without unnamed files: a named one, unlinked at once.
    std::string pattern = (folder / "ovp-output-XXXXXX").string();
    file = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (file >= 0) ::unlink(pattern.c_str());
    return file;
}

bool writeAll(int file, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, or the loop could spin forever.
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

HeldOutput::~HeldOutput() {
    if (spillFile_ >= 0) ::close(spillFile_);
}

Status HeldOutput::spill() {
    if (spillFile_ < 0) {
        spillFile_ = unnamedTemporaryFile();
        if (spillFile_ < 0) return outputError(errno, "cannot hold the output in a temporary file");
    }
    if (!writeAll(spillFile_, memory_.data(), memory_.size())) {
        return outputError(errno ? errno : EIO, "cannot hold the output in a temporary file");
    }
    memory_.clear();
    return success();
}

Status HeldOutput::append(std::span<const uint8_t> bytes) {
    // With 7 MiB held and 2 MiB arriving, 9 exceeds 8, so the 7 go to the file and the 2 stay in
    // memory.
    if (memory_.size() + bytes.size() > kMemoryBytes) {
        if (auto spilled = spill(); !spilled) return spilled;
    }
    memory_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return success();
}

Status HeldOutput::deliver(std::FILE* out) {
    const auto cannotWrite = [](int code) { return outputError(code ? code : EIO, "cannot write to standard output"); };
    if (spillFile_ >= 0) {
        // Moves the newest bytes behind the older ones before the rewind; the final fwrite then
        // has 0 bytes left and only the flush matters.
        if (auto spilled = spill(); !spilled) return spilled;
        if (::lseek(spillFile_, 0, SEEK_SET) != 0) return outputError(errno, "cannot read the held output back");
        std::vector<char> buffer(size_t{1} << 20);
        for (;;) {
            const ssize_t got = ::read(spillFile_, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return outputError(errno, "cannot read the held output back");
            if (got == 0) break;
            // Cleared so that a short write which sets no errno reports EIO, not a stale code.
            errno = 0;
            if (std::fwrite(buffer.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
                return cannotWrite(errno);
            }
        }
    }
    errno = 0;
    if (std::fwrite(memory_.data(), 1, memory_.size(), out) != memory_.size() || std::fflush(out) != 0) {
        return cannotWrite(errno);
    }
    return success();
}

}  // namespace ovp::cli
