// NSLocale on ICU (see Locale.h).
#include "platform/foundation/text/Locale.h"

#include "platform/foundation/text/IcuText.h"

#include <map>
#include <mutex>

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace ovp {

using icutext::toUtf8;
namespace {

// Turns a locale identifier into an immutable record of what ICU knows about it, and keeps the
// identifier the process uses as its current one. Constructing a Locale goes through dataFor,
// which answers from a cache or asks ICU; the accessors then only read the shared record. The
// current identifier and the cache have separate locks. currentLocale holds the first while the
// constructor takes the second, so code under the cache lock must not ask for the current locale.
std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& currentIdentifier() {
    static std::string identifier = "en_US";
    return identifier;
}

}  // namespace

Locale::Locale(std::string_view identifier) : data_(dataFor(identifier)) {}

std::shared_ptr<const Locale::Data> Locale::dataFor(std::string_view identifier) {
    static std::mutex mutex;
    // Keyed by the text as passed, so "de-DE" and "de_DE" take two entries with equal contents.
    // The transparent std::less lets find take the string_view without building a string.
    static std::map<std::string, std::shared_ptr<const Data>, std::less<>> cache;
    std::lock_guard lock(mutex);
    if (auto found = cache.find(identifier); found != cache.end()) return found->second;
    // Identifiers come from hosts and bundles; a runaway number of them is not kept.
    if (cache.size() > 256) cache.clear();

    std::string text(identifier);
    for (char& c : text) {
        if (c == '-') c = '_';
    }
    icu::Locale locale = icu::Locale::createCanonical(text.c_str());
    // The root locale stands in for an identifier ICU cannot use, so a Locale always has data
    // behind it.
    if (locale.isBogus()) locale = icu::Locale::getRoot();
    auto data = std::make_shared<Data>();
    data->identifier = locale.getName();
    data->languageCode = locale.getLanguage();
    data->scriptCode = locale.getScript();
    data->countryCode = locale.getCountry();
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        data->decimalSeparator = toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        data->groupingSeparator = toUtf8(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
    } else {
        data->decimalSeparator = ".";
        data->groupingSeparator = ",";
    }
    cache.emplace(std::string(identifier), data);
    return data;
}

Locale Locale::currentLocale() {
    std::lock_guard lock(currentMutex());
    return Locale(currentIdentifier());
}

void Locale::setCurrentLocaleIdentifier(std::string_view identifier) {
    std::lock_guard lock(currentMutex());
    // Locale objects made earlier keep their own data; only later currentLocale calls see the
    // change.
    currentIdentifier() = std::string(identifier);
}

std::optional<std::string> Locale::countryCode() const {
    if (data_->countryCode.empty()) return std::nullopt;
    return data_->countryCode;
}

std::string Locale::languageTag() const {
    std::string tag = data_->languageCode;
    if (!data_->scriptCode.empty()) tag += "-" + data_->scriptCode;
    if (!data_->countryCode.empty()) tag += "-" + data_->countryCode;
    return tag;
}

Value Locale::objectForKey(std::string_view key) const {
    if (key == NSLocaleIdentifier) return data_->identifier;
    // A missing part gives a null Value rather than an empty string.
    if (key == NSLocaleLanguageCode) return data_->languageCode.empty() ? Value() : Value(data_->languageCode);
    if (key == NSLocaleCountryCode) return data_->countryCode.empty() ? Value() : Value(data_->countryCode);
    if (key == NSLocaleDecimalSeparator) return data_->decimalSeparator;
    if (key == NSLocaleGroupingSeparator) return data_->groupingSeparator;
    return Value();
}

}  // namespace ovp
