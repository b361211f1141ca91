// How the verbs of `ovp` find their way into the command: each verb file registers a
// setup function with a static VerbRegistration, and main() calls them all in order.
// A verb reports failure by throwing CommandError; main() prints its message as one line
// on stderr and exits with its status.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovp::cli {

using VerbSetup = std::function<void(CLI::App& app)>;

struct VerbRegistration {
    // Lower orders come first in `ovp --help`.
    VerbRegistration(int order, VerbSetup setup);
};

struct RegisteredVerb {
    int order;
    VerbSetup setup;
};
std::vector<RegisteredVerb>& registeredVerbs();

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message, int status = 1)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace ovp::cli
