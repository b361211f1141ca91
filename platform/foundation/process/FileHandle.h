// FileHandle: the NSFileHandle stand-in, an open file descriptor with whole-data reads and
// writes. Child processes (Task) take handles as their standard channels, and pipes (Pipe)
// hand out one for each end.
//
// A handle can also keep what it has read in a buffer of its own (bufferToEndOfFile), so
// that a pipe can be emptied while its writer runs and read whole later; every read returns
// the buffered bytes first. Reads, writes and closing are serialised, so one handle may be
// used from several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class FileHandle {
public:
    // initWithFileDescriptor:closeOnDealloc:
    FileHandle(int fileDescriptor, bool closeOnDealloc);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // "/dev/null", open for reading (end of file at once) and writing (bytes dropped).
    static std::shared_ptr<FileHandle> fileHandleWithNullDevice();
    // The process's own standard channels (never closed by the handle).
    static std::shared_ptr<FileHandle> fileHandleWithStandardInput();
    static std::shared_ptr<FileHandle> fileHandleWithStandardOutput();
    static std::shared_ptr<FileHandle> fileHandleWithStandardError();

    // -1 once closed.
    int fileDescriptor() const;

    // Everything up to the end of file, blocking until the writer closes. Nothing on error.
    Bytes readDataToEndOfFile();
    // The same, with the error when a read fails (the bytes read so far stay buffered).
    Result<Bytes> readDataToEndOfFileAndReturnError();
    // What one read gives (the buffered bytes when there are some); empty at end of file.
    Bytes availableData();
    // Reads up to the end of file into the handle's own buffer; later reads return it.
    Status bufferToEndOfFile();

    Status writeData(std::span<const uint8_t> bytes);
    void closeFile();

private:
    Status readToEndLocked();

    mutable std::mutex mutex_;
    int fd_;
    bool closeOnDealloc_;
    Bytes buffered_;
};

}  // namespace ovp
