// PreviewLanguage: the language a headless run shows a bundle in (`--lang CODE` of page, set, run
// and preview; the preview's language menu). Choosing one sets the preferred languages that
// strings lookups follow and the current locale that number and date formatters follow, as the
// device's language setting does. The default comes from LANG ("de_DE.UTF-8" is "de-DE"), else
// "en".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovp {
class Bundle;
}

namespace ovp::preview {

class PreviewLanguage {
public:
    // "de", "pt-BR", "zh-Hans": letters, digits, '-' and '_' only, 2 to 35 characters; nothing
    // for another text (a language code never names a path).
    static std::optional<std::string> normalized(std::string_view code);
    // From the LANG value, else "en".
    static std::string fromEnvironment(const char* lang);
    // Makes `code` the device's language (strings lookups and formatters).
    static void apply(const std::string& code);
    // The bundle's .lproj folders, sorted ("Base" left out).
    static std::vector<std::string> bundleLanguages(const Bundle& bundle);
};

}  // namespace ovp::preview
