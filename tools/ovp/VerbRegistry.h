// How the verbs of `ovp` find their way into the command: each verb file registers a
// setup function with a static VerbRegistration, naming the subcommands it adds. main()
// calls only the one for the verb on the command line (making every verb's options took
// about a fifth of a short command's start), and all of them, in order, for anything else
// (`ovp --help`, `ovp --version`, a misspelt verb), so that help and errors list every verb.
// A verb reports failure by throwing CommandError; main() prints its message as one line
// on stderr and exits with its status.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ovp::cli {

using VerbSetup = std::function<void(CLI::App& app)>;

struct VerbRegistration {
    // Lower orders come first in `ovp --help`; `names` are the subcommands `setup` adds.
    VerbRegistration(int order, std::vector<std::string> names, VerbSetup setup);
};

struct RegisteredVerb {
    int order;
    std::vector<std::string> names;
    VerbSetup setup;
};
std::vector<RegisteredVerb>& registeredVerbs();

// Adds the subcommands of the verb named `verb` to `app`, or of every verb when no
// registration names it (or it did not add the subcommand it names).
void setUpVerbs(CLI::App& app, std::string_view verb);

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
