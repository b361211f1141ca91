// PreviewLanguage: see the header.
#include "tools/ovp/preview/PreviewLanguage.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/text/Locale.h"

namespace ovp::preview {

// Turns a language code or a LANG value into one spelling and makes it the process-wide choice.
// fromEnvironment strips the encoding and modifier and relies on normalized to reject the rest,
// while apply takes its code as given and writes to Bundle and Locale. bundleLanguages is separate
// and reads only the bundle it is handed.
std::optional<std::string> PreviewLanguage::normalized(std::string_view code) {
    if (code.size() < 2 || code.size() > 35) return std::nullopt;
    std::string out;
    for (const char character : code) {
        // std::isalnum is undefined for a negative char, so the byte goes in unsigned.
        const unsigned char byte = static_cast<unsigned char>(character);
        if (std::isalnum(byte)) {
            out.push_back(character);
        } else if (character == '-' || character == '_') {
            out.push_back('-');
        } else {
            return std::nullopt;
        }
    }
    if (!std::isalpha(static_cast<unsigned char>(out.front())) || out.back() == '-') return std::nullopt;
    return out;
}

std::string PreviewLanguage::fromEnvironment(const char* lang) {
    std::string_view value = lang ? std::string_view(lang) : std::string_view();
    value = value.substr(0, value.find_first_of(".@"));
    // "POSIX" is all letters and would pass normalized as a language.
    if (value == "C" || value == "POSIX") return "en";
    return normalized(value).value_or("en");
}

void PreviewLanguage::apply(const std::string& code) {
    std::vector<std::string> languages{code};
    // A regional code falls back to its language, then to English, as a device's list does.
    if (const size_t dash = code.find('-'); dash != std::string::npos) languages.push_back(code.substr(0, dash));
    // "pt-BR" gives pt-BR, pt, en; "en-GB" gives en-GB, en, without a second "en".
    if (std::find(languages.begin(), languages.end(), "en") == languages.end()) languages.push_back("en");
    Bundle::setPreferredLanguages(languages);
    Locale::setCurrentLocaleIdentifier(code);
}

std::vector<std::string> PreviewLanguage::bundleLanguages(const Bundle& bundle) {
    std::vector<std::string> languages;
    for (const std::string& name : bundle.localizations()) {
        if (name != "Base") languages.push_back(name);
    }
    std::sort(languages.begin(), languages.end());
    // std::unique drops only neighbouring duplicates, so the sort must come first.
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

}  // namespace ovp::preview
