// OvPProcessManager: runs a command-line program to completion and hands back what it
// printed, as class operations. The library asks the package manager's database through it
// ("/usr/bin/dpkg"); the program path is a host path, except for the device programs of the
// platform's launch-path map, which run as their stand-ins (the package tool built with the
// project, never the host's own dpkg).
//
// Every operation starts the program with the arguments exactly as given (no shell, the
// program name not repeated), standard input from the null device, standard output to the
// given handle or else to an internal pipe, and standard error always to that pipe, so that
// without a handle the error text is mixed into the output in the order written. The pipe is
// emptied while the program runs, so a program that prints more than a pipe holds never
// stalls. The calling thread is blocked until the program has exited. A non-zero exit status
// is no failure; a program that cannot be started gives nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/process/FileHandle.h"
#include "platform/foundation/process/Task.h"
#include "platform/foundation/Value.h"

namespace ovp {

class OvPProcessManager {
public:
    OvPProcessManager() = delete;

    using Completion = std::function<void(const std::shared_ptr<Task>&)>;

    // dataFromProcessAtPath:handle:arguments: every byte of the output channel (the handle,
    // read to its end after the exit, else the internal pipe). Nothing when the program
    // cannot be started or the handle cannot be read.
    static std::optional<Bytes> dataFromProcessAtPath(const std::string& path, const std::shared_ptr<FileHandle>& handle,
                                                      const std::vector<std::string>& arguments);

    // stringFromProcessAtPath:handle:arguments: the same bytes as UTF-8 text; nothing when
    // they are not valid UTF-8.
    static std::optional<std::string> stringFromProcessAtPath(const std::string& path,
                                                              const std::shared_ptr<FileHandle>& handle,
                                                              const std::vector<std::string>& arguments);

    // resultFromProcessAtPath:handle:arguments:completion: runs the program the same way
    // with `completion` as the task's termination handler: it is called once, after the exit,
    // with the finished task (before this returns, on the task's own thread), and never when
    // the program cannot be started. Without a handle the task's standard output is the
    // internal pipe, whose reading handle holds the whole output (stderr mixed in):
    // std::get<std::shared_ptr<Pipe>>(task->standardOutput())->fileHandleForReading()
    // ->readDataToEndOfFile(). With a handle, the error text is dropped.
    static void resultFromProcessAtPath(const std::string& path, const std::shared_ptr<FileHandle>& handle,
                                        const std::vector<std::string>& arguments, Completion completion);
};

}  // namespace ovp
