// Locale: NSLocale on ICU. A locale is named by its identifier ("en_US", "de_DE"; "de-DE" is
// read as "de_DE"); the host chooses the current locale (currentLocale), which the number
// and date formatters and the localised comparison use by default. The default is "en_US",
// the device's factory setting, so nothing depends on the host's own environment.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ovp {

// Keys of Locale::objectForKey, as NSLocale names them.
inline constexpr const char* NSLocaleIdentifier = "locale:id";
inline constexpr const char* NSLocaleLanguageCode = "locale:language code";
inline constexpr const char* NSLocaleCountryCode = "locale:country code";
inline constexpr const char* NSLocaleDecimalSeparator = "decimal";
inline constexpr const char* NSLocaleGroupingSeparator = "grouping";

class Locale {
public:
    explicit Locale(std::string_view identifier);
    static Locale localeWithLocaleIdentifier(std::string_view identifier) { return Locale(identifier); }

    // The host's setting; every thread sees the same current locale.
    static Locale currentLocale();
    static void setCurrentLocaleIdentifier(std::string_view identifier);

    // Canonical form, "de_DE"; "" for the root locale.
    const std::string& localeIdentifier() const { return data_->identifier; }
    const std::string& languageCode() const { return data_->languageCode; }
    std::optional<std::string> countryCode() const;
    // The language as the preferred-languages list writes it: "de-DE", "zh-Hans-CN", "en".
    std::string languageTag() const;

    const std::string& decimalSeparator() const { return data_->decimalSeparator; }
    const std::string& groupingSeparator() const { return data_->groupingSeparator; }

    // The NSLocale keys above as strings; a null Value for other keys or a missing part.
    Value objectForKey(std::string_view key) const;

    bool operator==(const Locale& other) const { return data_->identifier == other.data_->identifier; }

private:
    // What ICU says about one identifier, worked out once per process and shared.
    struct Data {
        std::string identifier;
        std::string languageCode;
        std::string scriptCode;
        std::string countryCode;
        std::string decimalSeparator;
        std::string groupingSeparator;
    };
    static std::shared_ptr<const Data> dataFor(std::string_view identifier);

    std::shared_ptr<const Data> data_;
};

}  // namespace ovp
