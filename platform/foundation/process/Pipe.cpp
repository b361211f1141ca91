// Pipe: a kernel pipe as two FileHandles.
#include "platform/foundation/process/Pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace ovp {

Pipe::Pipe(std::shared_ptr<FileHandle> reading, std::shared_ptr<FileHandle> writing)
    : reading_(std::move(reading)), writing_(std::move(writing)) {}

std::shared_ptr<Pipe> Pipe::pipe() {
    int ends[2];
    // pipe2 sets close-on-exec on both ends as it creates them, so a child started by another
    // thread at that moment cannot inherit one and delay end-of-file.
    if (::pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    return std::make_shared<Pipe>(std::make_shared<FileHandle>(ends[0], true), std::make_shared<FileHandle>(ends[1], true));
}

}  // namespace ovp
