// OutputFile: the file a command writes its result to (`-o FILE`), written piece by piece.
//
// A regular file, or nothing yet, at the path is written through a temporary file beside it
// that is renamed over it once everything is written, so a failure leaves the old file (or
// none) and never half of one. Anything else there - a device such as /dev/null, a FIFO, a
// terminal - is opened and written to as it is: renaming a file over it would replace the
// device node (or the pipe someone reads) with an ordinary file. Host paths; used on one
// thread.
#pragma once

#include <filesystem>
#include <memory>
#include <span>

#include "platform/foundation/Error.h"

namespace ovp {

class OutputFile {
public:
    // Opens the output at `path`. EISDIR for a folder.
    static Result<std::unique_ptr<OutputFile>> open(const std::filesystem::path& path);
    // The output written whole at once.
    static Status writeWhole(const std::filesystem::path& path, std::span<const uint8_t> bytes);

    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status write(std::span<const uint8_t> bytes);
    // Makes what was written the file at the path (a regular file's rename); the output is
    // complete only when this succeeds.
    Status commit();

    // True when the path names a device, FIFO or the like that is written in place.
    bool writesInPlace() const { return temporary_.empty(); }

private:
    OutputFile(std::filesystem::path path, std::filesystem::path temporary, int descriptor);

    std::filesystem::path path_;
    std::filesystem::path temporary_;  // empty when writing in place
    int descriptor_;
    bool committed_ = false;
};

}  // namespace ovp
