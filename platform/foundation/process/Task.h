// Task: the NSTask stand-in, one child process. The program is started with posix_spawn
// (never through a shell), so the arguments reach it one by one exactly as given; argv[0]
// is the launch path. The environment and working directory are the host's; signal
// dispositions and the signal mask are reset to the defaults in the child.
//
// The launch path is a host path, except for the device's own programs that LaunchPathMap
// names ("/usr/bin/dpkg"): those run as their host stand-in, with the device root in the
// environment; the host's program of that path is never run.
//
// Each standard channel is unset (the child shares the host's), a FileHandle, or a Pipe (the
// child gets the pipe's reading end for input and its writing end for output; the host's
// copy of that end is closed after the launch so that the reader sees the end of file when
// the child is done).
//
// Once launched, a thread of the task's own waits for the child; when it has exited the
// termination handler is called on that thread, once, and then dropped.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/process/FileHandle.h"
#include "platform/foundation/process/Pipe.h"

namespace ovp {

class Task : public std::enable_shared_from_this<Task> {
    struct Passkey {};

public:
    using Channel = std::variant<std::monostate, std::shared_ptr<FileHandle>, std::shared_ptr<Pipe>>;
    using TerminationHandler = std::function<void(const std::shared_ptr<Task>&)>;
    enum class TerminationReason { Exit = 1, UncaughtSignal = 2 };

    // Tasks are shared: the waiting thread keeps the task alive until the handler has run.
    static std::shared_ptr<Task> create();
    explicit Task(Passkey) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    void setLaunchPath(std::string path);
    std::string launchPath() const;
    void setArguments(std::vector<std::string> arguments);
    std::vector<std::string> arguments() const;

    void setStandardInput(Channel channel);
    void setStandardOutput(Channel channel);
    void setStandardError(Channel channel);
    Channel standardInput() const;
    Channel standardOutput() const;
    Channel standardError() const;

    void setTerminationHandler(TerminationHandler handler);
    TerminationHandler terminationHandler() const;

    // Starts the program. An error (and no handler call, ever) when there is no launch path,
    // an argument holds a NUL, a handle is closed, the task was launched before, or the
    // program cannot be started (missing, not executable).
    Status launch();

    // Blocks until the child has exited and its termination handler has returned. Called
    // from inside the handler it returns at once. Returns at once when never launched.
    void waitUntilExit();
    bool isRunning() const;
    // Sends SIGTERM to a running child.
    void terminate();

    pid_t processIdentifier() const;
    // The exit code, or the signal number when a signal ended the child; 0 before the end.
    int terminationStatus() const;
    TerminationReason terminationReason() const;

private:
    void reap();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string launchPath_;
    std::vector<std::string> arguments_;
    Channel input_, output_, error_;
    TerminationHandler handler_;

    bool launched_ = false;
    bool running_ = false;
    bool finished_ = false;       // exited and the handler has returned
    bool reapInWait_ = false;     // no waiting thread could be started: waitUntilExit reaps
    pid_t pid_ = 0;
    int status_ = 0;
    TerminationReason reason_ = TerminationReason::Exit;
    std::thread::id reaperThread_;
};

}  // namespace ovp
