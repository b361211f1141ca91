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

// `--lang CODE` of the verbs that open a bundle (page, set, run, preview): the option with its
// check, and the language it chooses (the option's, else LANG's, else "en"), applied to the
// device (strings lookups and formatters) by chooseLanguage.
void addLanguageOption(CLI::App* command, std::string& language);
std::string chooseLanguage(const std::string& option);

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message, int status = 1)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

private:
    int status_;
};

}  // namespace ovp::cli
