// FileDescriptor: an open POSIX file descriptor owned by one scope, closed on every way out.
// The platform's file code (FileSystem, the preference store) holds descriptors this way so
// that no error path leaks one.
#pragma once

#include <unistd.h>

namespace ovp {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports close's own failure (a deferred write error shows up here).
    int close() {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

}  // namespace ovp
