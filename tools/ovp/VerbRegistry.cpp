// The verbs' registry and the options several verbs share.
#include "tools/ovp/VerbRegistry.h"

#include <algorithm>
#include <cstdlib>

#include "tools/ovp/preview/PreviewLanguage.h"

namespace ovp::cli {

// Collects the verbs in one process-wide list and later runs the setups that the command line
// calls for. The list is built on first use, so a static VerbRegistration in another file can add
// to it whatever the order of static initialisation. Language handling is separate: the option's
// check runs while parsing, and chooseLanguage turns the result into the language applied.
std::vector<RegisteredVerb>& registeredVerbs() {
    static std::vector<RegisteredVerb> verbs;
    return verbs;
}

VerbRegistration::VerbRegistration(int order, std::vector<std::string> names, VerbSetup setup) {
    registeredVerbs().push_back({order, std::move(names), std::move(setup)});
}

void setUpVerbs(CLI::App& app, std::string_view verb) {
    auto& verbs = registeredVerbs();
    // Sorted here because registrations arrive in no dependable order; equal orders keep the order
    // they arrived in.
    std::stable_sort(verbs.begin(), verbs.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    const auto names = [&](const RegisteredVerb& registered) {
        return std::find(registered.names.begin(), registered.names.end(), verb) != registered.names.end();
    };
    const auto named = std::find_if(verbs.begin(), verbs.end(), names);
    if (named != verbs.end()) {
        named->setup(app);
        // The const reference picks the overload of get_subcommands whose filter takes a const
        // App.
        const CLI::App& added = app;
        if (!added.get_subcommands([&](const CLI::App* command) { return command->get_name() == verb; }).empty())
            return;
    }
    // No verb named, or a registration that names a subcommand it does not add: all of them.
    for (auto registered = verbs.begin(); registered != verbs.end(); ++registered)
        if (registered != named) registered->setup(app);
}

void addLanguageOption(CLI::App* command, std::string& language) {
    // An empty string tells CLI11 that the value is accepted; other text is the error it shows.
    CLI::Validator check(
        [](const std::string& code) {
            return preview::PreviewLanguage::normalized(code)
                       ? std::string()
                       : "\"" + code + "\" is not a language code such as de or pt-BR";
        },
        "CODE");
    // CLI11 writes to `language` during parsing, so the variable must outlive this call.
    command->add_option("--lang", language, "language to show the bundle in (default: from LANG, else en)")
        ->check(check);
}

std::string chooseLanguage(const std::string& option) {
    const std::string code = option.empty() ? preview::PreviewLanguage::fromEnvironment(std::getenv("LANG"))
                                            : preview::PreviewLanguage::normalized(option).value_or("en");
    preview::PreviewLanguage::apply(code);
    return code;
}

}  // namespace ovp::cli
