// Task: child processes through posix_spawn, with a waiting thread per child that records
// how it ended and runs the termination handler.
#include "platform/foundation/process/Task.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/process/LaunchPathMap.h"

namespace ovp {
namespace {

Error taskError(int code, const std::string& path, const std::string& reason) {
    return Error(kPOSIXErrorDomain, code, "cannot launch \"" + path + "\": " + reason);
}

// The descriptor the child should get for a channel: -1 to share the host's. Pipes give
// their reading end to an input and their writing end to an output.
Result<int> childEnd(const Task::Channel& channel, bool input, const std::string& path) {
    int fd = -1;
    if (const auto* handle = std::get_if<std::shared_ptr<FileHandle>>(&channel)) {
        // A null handle or pipe counts as an unset channel, so the child shares the host's.
        if (!*handle) return -1;
        fd = (*handle)->fileDescriptor();
    } else if (const auto* pipe = std::get_if<std::shared_ptr<Pipe>>(&channel)) {
        if (!*pipe) return -1;
        fd = (input ? (*pipe)->fileHandleForReading() : (*pipe)->fileHandleForWriting())->fileDescriptor();
    } else {
        return -1;
    }
    // A negative descriptor must become an error here. Returned as it is, launch would take it for
    // "share the host's channel".
    if (fd < 0) return taskError(EBADF, path, "a standard channel is closed");
    return fd;
}

// After the launch the host lets go of the child's end of each pipe.
void closeChildEnd(const Task::Channel& channel, bool input) {
    // Only pipes lose an end. A plain FileHandle stays open in the host.
    if (const auto* pipe = std::get_if<std::shared_ptr<Pipe>>(&channel); pipe && *pipe) {
        (input ? (*pipe)->fileHandleForReading() : (*pipe)->fileHandleForWriting())->closeFile();
    }
}

// posix_spawn's attribute and file-action objects, destroyed on every way out.
struct SpawnSetup {
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
    std::vector<int> descriptors;  // host copies made for the child, closed after the spawn
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    // Runs on failed launches too, so an early return from launch leaks none of the copies made so
    // far.
    ~SpawnSetup() {
        for (int fd : descriptors) ::close(fd);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would close the same descriptors and destroy the same spawn objects twice.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

// A task has to be owned by a shared_ptr: launch and reap call shared_from_this, which throws
// without one.
std::shared_ptr<Task> Task::create() {
    return std::make_shared<Task>(Passkey{});
}

// The setters share mutex_ with launch, which reads the settings once. A change made after a
// successful launch does not reach the child.
void Task::setLaunchPath(std::string path) {
    std::lock_guard lock(mutex_);
    launchPath_ = std::move(path);
}

std::string Task::launchPath() const {
    std::lock_guard lock(mutex_);
    return launchPath_;
}

void Task::setArguments(std::vector<std::string> arguments) {
    std::lock_guard lock(mutex_);
    arguments_ = std::move(arguments);
}

std::vector<std::string> Task::arguments() const {
    std::lock_guard lock(mutex_);
    return arguments_;
}

void Task::setStandardInput(Channel channel) {
    std::lock_guard lock(mutex_);
    input_ = std::move(channel);
}

void Task::setStandardOutput(Channel channel) {
    std::lock_guard lock(mutex_);
    output_ = std::move(channel);
}

void Task::setStandardError(Channel channel) {
    std::lock_guard lock(mutex_);
    error_ = std::move(channel);
}

Task::Channel Task::standardInput() const {
    std::lock_guard lock(mutex_);
    return input_;
}

Task::Channel Task::standardOutput() const {
    std::lock_guard lock(mutex_);
    return output_;
}

Task::Channel Task::standardError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Takes effect only if set before reap takes the handler out at the child's end. A handler set
// after that is stored but not called.
void Task::setTerminationHandler(TerminationHandler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

Task::TerminationHandler Task::terminationHandler() const {
    std::lock_guard lock(mutex_);
    return handler_;
}

// Holds mutex_ throughout, so two threads cannot both start the child and no setter can change the
// settings halfway. A failed launch leaves launched_ false, and the task may be launched again.
Status Task::launch() {
    std::lock_guard lock(mutex_);
    const std::string& path = launchPath_;
    if (launched_) return taskError(EINVAL, path, "the task was launched before");
    if (path.empty()) return taskError(EINVAL, path, "no launch path");
    // posix_spawn takes C strings, which end at the first NUL, so such a path or argument would
    // arrive cut short.
    if (path.find('\0') != std::string::npos) return taskError(EINVAL, path, "the path contains NUL");

    std::vector<std::string> words;
    words.reserve(arguments_.size() + 1);
    words.push_back(path);
    for (const auto& argument : arguments_) {
        if (argument.find('\0') != std::string::npos) return taskError(EINVAL, path, "an argument contains NUL");
        words.push_back(argument);
    }
    // These pointers lead into words, so words must be complete before they are taken and must
    // outlive the spawn. Path "/bin/ls" with argument "-l" gives "/bin/ls", "-l", null.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    // Each channel's descriptor is first copied above 2, so that moving one into place can
    // never overwrite another that is still to be moved (stdout given as stderr, ...).
    const Channel* channels[3] = {&input_, &output_, &error_};
    for (int target = 0; target < 3; ++target) {
        auto end = childEnd(*channels[target], target == 0, path);
        if (!end) return end.error();
        if (*end < 0) continue;
        // Takes the lowest free descriptor from 3 up. If output and error both use descriptor 5,
        // the copies might be 6 and 7, which the child moves to 1 and 2. dup2 leaves close-on-exec
        // off on those, while the copies themselves vanish at exec.
        int copy = ::fcntl(*end, F_DUPFD_CLOEXEC, 3);
        if (copy < 0) return taskError(errno, path, std::system_category().message(errno));
        setup.descriptors.push_back(copy);
        posix_spawn_file_actions_adddup2(&setup.actions, copy, target);
    }
    // Blocked and ignored signals would otherwise pass through exec to the child. The empty mask
    // unblocks them and the full set restores their default actions.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&setup.attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&setup.attributes, &signals);
    // Without these flags posix_spawn ignores the mask and the default set.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // A device program runs as its host stand-in, told where the device's files are.
    std::string program = path;
    std::vector<std::string> variables;
    std::vector<char*> environment;
    char** envp = environ;
    if (auto mapped = LaunchPathMap::hostProgram(path)) {
        program = mapped->string();
        const std::string prefix = std::string(LaunchPathMap::kDeviceRootVariable) + "=";
        for (char** entry = environ; entry && *entry; ++entry) {
            // Drops an inherited device root, so the entry added below is the only one. With two,
            // it would be unclear which the child reads.
            if (std::string_view(*entry).substr(0, prefix.size()) != prefix) variables.emplace_back(*entry);
        }
        variables.push_back(prefix + DeviceRoot::root().string());
        // Pointers are taken only now that variables has stopped growing, since growth could move
        // the strings.
        for (auto& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        envp = environment.data();
    }

    pid_t pid = 0;
    // posix_spawn returns the error number and does not report through errno. It does not search
    // PATH either.
    int failed = ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp);
    if (failed != 0) return taskError(failed, path, std::system_category().message(failed));

    // Done only after a successful spawn, so a failed launch leaves the caller's pipes whole. A
    // writing end kept open here would hide the end of file from the reader.
    closeChildEnd(input_, true);
    closeChildEnd(output_, false);
    closeChildEnd(error_, false);
    launched_ = true;
    running_ = true;
    pid_ = pid;
    try {
        // The captured pointer keeps the task alive until reap is done. The new thread waits at
        // reap's first lock until launch returns.
        std::thread([self = shared_from_this()] { self->reap(); }).detach();
    } catch (const std::system_error&) {
        reapInWait_ = true;  // no thread to spare: waitUntilExit does the waiting instead
    }
    return success();
}

// Runs once per launched task, on the detached thread or inside waitUntilExit. The end is
// published in two steps: running_ falls before the handler is called, finished_ rises after it
// returns.
void Task::reap() {
    pid_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        pid = pid_;
    }
    int status = 0;
    // A signal may interrupt the wait with EINTR, so it is repeated. mutex_ is free meanwhile, so
    // isRunning and terminate work while the child runs.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    TerminationHandler handler;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        // An exit with code 3 gives Exit and 3; a child ended by SIGTERM gives UncaughtSignal and
        // 15.
        if (WIFSIGNALED(status)) {
            reason_ = TerminationReason::UncaughtSignal;
            status_ = WTERMSIG(status);
        } else {
            reason_ = TerminationReason::Exit;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
        }
        // Dropped after its one call, which also frees whatever it holds (often this task).
        handler = std::exchange(handler_, nullptr);
        // Set before the handler runs. Without it, waitUntilExit called from the handler would
        // wait for finished_, which is set only once the handler returns.
        reaperThread_ = std::this_thread::get_id();
    }
    changed_.notify_all();
    // Called without the lock, because the handler may use the task's methods and mutex_ is not
    // recursive.
    if (handler) handler(shared_from_this());
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

void Task::waitUntilExit() {
    std::unique_lock lock(mutex_);
    if (!launched_) return;
    if (std::this_thread::get_id() == reaperThread_) return;  // from inside the handler
    if (reapInWait_) {
        // Cleared under the lock, so one caller reaps and any other goes on to wait for finished_.
        reapInWait_ = false;
        lock.unlock();
        reap();
        return;
    }
    changed_.wait(lock, [this] { return finished_; });
}

bool Task::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void Task::terminate() {
    std::lock_guard lock(mutex_);
    // pid_ is 0 before launch, and kill with 0 would signal the host's whole process group. The
    // running_ test prevents that.
    if (running_) ::kill(pid_, SIGTERM);
}

pid_t Task::processIdentifier() const {
    std::lock_guard lock(mutex_);
    return pid_;
}

int Task::terminationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

// Also reads Exit before the child has ended, so it has meaning only afterwards.
Task::TerminationReason Task::terminationReason() const {
    std::lock_guard lock(mutex_);
    return reason_;
}

}  // namespace ovp
