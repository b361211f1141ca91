// What the tests of the `ovp` verbs share: quoting for the shell, running a command line
// and reading its exit status, and the built command itself.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestSupport.h"

namespace ovp::test {

// Single-quoted for a POSIX shell; an apostrophe inside closes the quote, adds an escaped
// one and reopens it, so any path or value reaches the command as it is.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    return result + "'";
}
inline std::string quoted(const std::filesystem::path& path) { return quoted(path.string()); }

// The exit status of a shell command line, or -1 when it did not exit normally.
inline int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The built `ovp`, quoted for a command line.
inline const std::string& ovpCommand() {
    static const std::string command = quoted(binaryPath("tools/ovp/ovp"));
    return command;
}

}  // namespace ovp::test
