// The verbs' registry and the options several verbs share.
#include "tools/ovp/VerbRegistry.h"

#include <cstdlib>

#include "tools/ovp/preview/PreviewLanguage.h"

namespace ovp::cli {

// Keeps the verbs' setup functions in one process-wide list, and gives verbs a shared language
// option that is checked during parsing and applied by chooseLanguage.
std::vector<RegisteredVerb>& registeredVerbs() {
    // Built on first use, so a static VerbRegistration in another source file can append to it
    // whatever order the files' statics are initialised in.
    static std::vector<RegisteredVerb> verbs;
    return verbs;
}

VerbRegistration::VerbRegistration(int order, VerbSetup setup) {
    registeredVerbs().push_back({order, std::move(setup)});
}

void addLanguageOption(CLI::App* command, std::string& language) {
    CLI::Validator check(
        [](const std::string& code) {
            // CLI11 takes an empty string as "valid" and other text as the error message.
            return preview::PreviewLanguage::normalized(code)
                       ? std::string()
                       : "\"" + code + "\" is not a language code such as de or pt-BR";
        },
        "CODE");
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
