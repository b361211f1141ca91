// Pipe: the NSPipe stand-in, one kernel pipe with a FileHandle for each end. Both ends are
// close-on-exec; a Task that is given a pipe passes the right end to the child and closes
// its own copy of that end after the launch, as NSTask does.
#pragma once

#include <memory>

#include "platform/foundation/process/FileHandle.h"

namespace ovp {

class Pipe {
public:
    // A new pipe, or nullptr when the process has no descriptors left.
    static std::shared_ptr<Pipe> pipe();

    const std::shared_ptr<FileHandle>& fileHandleForReading() const { return reading_; }
    const std::shared_ptr<FileHandle>& fileHandleForWriting() const { return writing_; }

    Pipe(std::shared_ptr<FileHandle> reading, std::shared_ptr<FileHandle> writing);

private:
    std::shared_ptr<FileHandle> reading_;
    std::shared_ptr<FileHandle> writing_;
};

}  // namespace ovp
