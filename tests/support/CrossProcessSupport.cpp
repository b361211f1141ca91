// Child processes for the cross-process tests, and the helper roles this test program
// plays when started again with OVP_SERVICES_HELPER=<role>: a GoogleTest environment
// runs the role before any test and ends the process with its status.
#include "tests/support/CrossProcessSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// Starts child processes with their three standard streams on pipes, and lets this same test
// binary serve as the child. Role objects fill a table by name; the parent runs its own executable
// again with a role in the environment, and the child's test environment looks the role up, prints
// a start line, runs the body and exits. The parent discards output up to that line before handing
// the child to the caller. Line and byte reads of stdout share one buffer, so they can be mixed.
// Waiting reaps the child once and stores its status and peak memory.
extern char** environ;

namespace ovp::test {

namespace {

constexpr const char* kRoleVariable = "OVP_SERVICES_HELPER";
constexpr const char* kSettingPrefix = "OVP_HELPER_";
constexpr const char* kHelperStartLine = "-- ovp services helper --";

// A static inside the function is built on first use, so roles can register during static
// initialisation in any order of source files.
std::map<std::string, std::function<int()>>& roles() {
    static std::map<std::string, std::function<int()>> table;
    return table;
}

class HelperEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* role = std::getenv(kRoleVariable);
        if (!role) return;
        auto found = roles().find(role);
        // The test program's banner came first on stdout; the helper's own output follows this line.
        std::printf("%s\n", kHelperStartLine);
        // Stdout is a pipe here and therefore fully buffered; unflushed, the line would not reach
        // the waiting parent while the role runs.
        std::fflush(stdout);
        // An unknown role still prints the start line, so the mistake shows up as exit status 125
        // rather than as a failed start.
        int status = found == roles().end() ? 125 : found->second();
        std::fflush(stdout);
        std::fflush(stderr);
        // Leaves without running tests, exit handlers or static destructors. It need not flush
        // stdio either, hence the two flushes before it.
        std::_Exit(status);
    }
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object.
[[maybe_unused]] ::testing::Environment* const helperEnvironment =
    ::testing::AddGlobalTestEnvironment(new HelperEnvironment);

// Close-on-exec keeps the parent's pipe ends out of the child. A child holding the write end of
// its own stdin would never see end of input. The copies made by dup2 on 0, 1 and 2 lose the flag
// and stay open.
void makePipe(int descriptors[2]) {
    if (::pipe2(descriptors, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
}

}  // namespace

HelperRole::HelperRole(const std::string& name, std::function<int()> body) { roles()[name] = std::move(body); }

std::string helperSetting(const std::string& name) {
    const char* value = std::getenv((std::string(kSettingPrefix) + name).c_str());
    return value ? value : "";
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
    // A child that goes away early must not take this process with it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        std::string variable(*entry);
        std::string name = variable.substr(0, variable.find('='));
        // Inherited variables that the caller overrides are dropped, so the override is the only
        // entry with that name.
        if (!environment.count(name)) variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
    // Pointers are taken only after the list of strings is complete, because growing it could move
    // their characters.
    std::vector<char*> envp, argv;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopies = arguments;
    for (auto& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // No PATH search takes place, so the first argument must be a path. The error number is the
    // return value, not errno.
    int failed = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // With the child's ends closed here, a read reports end of output once no process holds the
    // write end any more.
    input_ = in[1];
    output_ = out[0];
    error_ = err[0];
    if (failed) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + arguments.front() + ": " + std::strerror(failed));
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !waited_) {
        ::kill(pid_, SIGKILL);
        // Reaps the killed child so that no zombie remains.
        wait();
    }
    for (int descriptor : {input_, output_, error_}) {
        if (descriptor >= 0) ::close(descriptor);
    }
}

std::map<std::string, std::string> ChildProcess::environmentForMeasuringMemory() {
    // Freed memory held in the sanitizer's quarantine would count towards the peak. Options
    // already set are kept in front: "a=1" becomes "a=1:quarantine_size_mb=0:" and the rest.
    const char* options = std::getenv("ASAN_OPTIONS");
    std::string value = options && *options ? std::string(options) + ":" : std::string();
    return {{"ASAN_OPTIONS", value + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"}};
}

std::unique_ptr<ChildProcess> ChildProcess::helper(const std::string& role, std::map<std::string, std::string> settings,
                                                   const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> environment = extra;
    environment[kRoleVariable] = role;
    for (auto& [name, value] : settings) environment[kSettingPrefix + name] = value;
    auto self = std::filesystem::read_symlink("/proc/self/exe").string();
    auto child = std::make_unique<ChildProcess>(std::vector<std::string>{self}, environment);
    // The time limit applies to each line, not to the whole start. When output ends or a line is
    // late, the throw destroys the child, which kills and reaps it.
    while (auto line = child->readOutputLine()) {
        if (*line == kHelperStartLine) return child;
    }
    throw std::runtime_error("the helper \"" + role + "\" did not start");
}

// A line already buffered is returned without reading. From "ab\ncd" the caller gets "ab", and
// "cd" waits for the next call. One deadline covers all reads of a call.
std::optional<std::string> ChildProcess::readLine(int descriptor, std::string& buffer, double limitSeconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    for (;;) {
        if (auto end = buffer.find('\n'); end != std::string::npos) {
            std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd waiting{descriptor, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check above.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t size = ::read(descriptor, chunk, sizeof chunk);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) return std::nullopt;
        buffer.append(chunk, static_cast<size_t>(size));
    }
}

std::optional<std::string> ChildProcess::readOutputLine(double limitSeconds) {
    return readLine(output_, outputBuffer_, limitSeconds);
}

std::optional<std::string> ChildProcess::readErrorLine(double limitSeconds) {
    return readLine(error_, errorBuffer_, limitSeconds);
}

// Bytes left over from line reads count first, and the requested bytes are discarded, not
// returned. On failure, what has arrived stays buffered.
bool ChildProcess::readOutputBytes(size_t count, double limitSeconds) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (outputBuffer_.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{output_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[4096];
        ssize_t size = ::read(output_, chunk, sizeof chunk);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) return false;
        outputBuffer_.append(chunk, static_cast<size_t>(size));
    }
    outputBuffer_.erase(0, count);
    return true;
}

// A pipe may take only part of the text, so the rest is sent in further rounds. With SIGPIPE
// ignored, a child that has gone away leads to the exception.
void ChildProcess::write(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t size = ::write(input_, text.data() + done, text.size() - done);
        if (size < 0 && errno == EINTR) continue;
        if (size <= 0) throw std::runtime_error("cannot write to the child");
        done += static_cast<size_t>(size);
    }
}

void ChildProcess::closeInput() {
    if (input_ >= 0) ::close(input_);
    // Makes a second call, and the destructor, skip the closed descriptor.
    input_ = -1;
}

void ChildProcess::kill(int signal) {
    // A reaped process number may be reused, so no signal is sent after waiting.
    if (pid_ > 0 && !waited_) ::kill(pid_, signal);
}

int ChildProcess::wait() {
    if (waited_ || pid_ <= 0) return status_;
    int raw = 0;
    struct rusage usage {};
    // wait4 also reports the resource use of this one child; Linux gives the peak in kilobytes.
    while (::wait4(pid_, &raw, 0, &usage) < 0) {
        if (errno != EINTR) break;
    }
    peakKilobytes_ = usage.ru_maxrss;
    waited_ = true;
    // Death by signal follows the shell's convention: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
}

}  // namespace ovp::test
