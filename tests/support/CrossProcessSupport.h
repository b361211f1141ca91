// Support for the tests that need a second real process: a child started with pipes on
// its standard streams, and helper roles that this very test program plays when it is
// started again with OVP_SERVICES_HELPER set (see CrossProcessSupport.cpp), so that no
// extra program needs building.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovp::test {

class ChildProcess {
public:
    // Starts the program with the arguments and this process's environment plus
    // `environment`; stdin, stdout and stderr are pipes.
    ChildProcess(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {});
    // Kills the child when it is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // This test program again, playing a helper role with the given settings (and any more
    // environment variables).
    static std::unique_ptr<ChildProcess> helper(const std::string& role, std::map<std::string, std::string> settings,
                                                const std::map<std::string, std::string>& environment = {});

    // The environment for a child whose peak memory a test reads: the address sanitizer
    // keeps freed memory in quarantine (up to 256 MiB), which would count as held, so the
    // child keeps none.
    static std::map<std::string, std::string> environmentForMeasuringMemory();

    // The next line of stdout or stderr without its line break; nullopt at the end of
    // the stream or when nothing came within the (generous) time limit.
    std::optional<std::string> readOutputLine(double limitSeconds = 60);
    std::optional<std::string> readErrorLine(double limitSeconds = 60);
    // Reads exactly `count` bytes of stdout; false when the stream ended first.
    bool readOutputBytes(size_t count, double limitSeconds = 60);
    void write(const std::string& text);
    void closeInput();

    void kill(int signal);
    // The exit status, or 128 + signal for a child ended by a signal.
    int wait();
    // After wait(): the most memory the child held at once (its peak resident set), in KiB.
    // The kernel counts it from the fork, so it is at least what this process held then:
    // start children whose peak matters while this process is small.
    long peakKilobytes() const { return peakKilobytes_; }
    pid_t pid() const { return pid_; }

private:
    std::optional<std::string> readLine(int descriptor, std::string& buffer, double limitSeconds);

    pid_t pid_ = -1;
    bool waited_ = false;
    int status_ = 0;
    long peakKilobytes_ = 0;
    int input_ = -1, output_ = -1, error_ = -1;
    std::string outputBuffer_, errorBuffer_;
};

// A helper role: what a helper does, answering its exit status. Test files register
// their roles with a static HelperRole object.
struct HelperRole {
    HelperRole(const std::string& name, std::function<int()> body);
};
// The value of a helper setting, inside a helper.
std::string helperSetting(const std::string& name);

}  // namespace ovp::test
