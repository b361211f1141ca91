// Walking and naming rows for the checks (see LintRows.h).
#include "tools/ovp/lint/LintRows.h"

#include <cctype>
#include <cstdlib>

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp::lint {

// `index` is the position in `items`, with entries that are not dictionaries counted though not
// visited, so the number in a finding matches the plist.
void forEachRow(const LintBundle& bundle,
                const std::function<void(const LintPage& page, size_t index, const Dictionary& item)>& visit) {
    for (const LintPage& page : bundle.pages()) {
        if (!page.items) continue;
        for (size_t index = 0; index < page.items->size(); ++index) {
            if (const Dictionary* item = (*page.items)[index].asDictionary()) visit(page, index, *item);
        }
    }
}

// Index 2 gives "item 3". A label that is absent, empty or not a string is left out, and a long
// one is cut to 60 bytes to keep messages short.
std::string rowName(const Dictionary& item, size_t index) {
    std::string name = "item " + std::to_string(index + 1);
    const Value& label = item.get(PSTitleKey);
    if (label.isString() && !label.asString()->empty()) name += " \"" + label.asString()->substr(0, 60) + "\"";
    return name;
}

namespace {

std::string lowercase(std::string text) {
    // The cast to unsigned char is needed: std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// A value a switch reads as the author meant: a boolean, 0 or 1, or the words for them.
std::optional<bool> asBoolean(const Value& value) {
    if (value.isBoolean()) return value.boolean();
    // Other numbers, such as 2, fall through to the string test and give nothing.
    if (value.isNumber() && (value.doubleValue() == 0 || value.doubleValue() == 1)) return value.doubleValue() == 1;
    if (!value.isString()) return std::nullopt;
    std::string word = lowercase(*value.asString());
    if (word == "yes" || word == "true" || word == "1") return true;
    if (word == "no" || word == "false" || word == "0") return false;
    return std::nullopt;
}

// A number, or text that is all a number.
std::optional<double> asNumber(const Value& value) {
    if (value.isNumber() && !value.isBoolean()) return value.doubleValue();
    // Empty text must be ruled out here: strtod would stop at the start, which is also the end,
    // and the test below would accept it as 0.
    if (!value.isString() || value.asString()->empty()) return std::nullopt;
    char* end = nullptr;
    double number = std::strtod(value.asString()->c_str(), &end);
    // For "0.5x" strtod stops after three of four characters, so the text is refused. Leading
    // spaces are skipped by strtod, but trailing ones are refused.
    if (end != value.asString()->c_str() + value.asString()->size()) return std::nullopt;
    return number;
}

std::string shownValue(const Value& value) {
    if (value.isString()) return "\"" + value.asString()->substr(0, 40) + "\"";
    // Booleans are tested before numbers, since a value can answer to both (asNumber has to
    // exclude them), and `true` should not be shown as a number.
    if (value.isBoolean()) return value.boolean() ? "true" : "false";
    if (value.isNumber()) return value.stringValue();
    return std::string("a ") + value.typeName();
}

std::string stringOf(const Dictionary& item, const char* key) {
    const Value& value = item.get(key);
    return value.isString() ? *value.asString() : std::string();
}

}  // namespace ovp::lint
