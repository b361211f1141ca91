// Colour strings that fall back to red (see ColorStringCheck.h).
#include "tools/ovp/lint/ColorStringCheck.h"

#include <optional>

#include "src/util/UIColorOvPreferences.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {

namespace {

// Reports colour values that the library's own reader rejects. Rows and the entry go through
// check, which tries each of kColorKeys; a globals plist has a key of its own, so run hands that
// value to problemOf directly. problemOf returns the second half of a sentence, and its callers
// put the place and the key in front.
constexpr const char* kColorKeys[] = {"tintColor", "calloutColor", "primaryColor", "secondaryColor"};

// Why a colour string does not read; nothing when it reads.
std::optional<std::string> problemOf(const Value& value) {
    // asString() is dereferenced on the next line, so the type has to be settled first.
    if (!value.isString()) return std::string("is a ") + value.typeName() + ", not a colour string";
    auto reading = UIColorOvPreferences::readColorString(*value.asString());
    using Problem = UIColorOvPreferences::Reading::Problem;
    switch (reading.problem) {
        case Problem::None: return std::nullopt;
        case Problem::Missing: return std::string("is missing");
        case Problem::InvalidCharacter:
            // Quotes at most 40 bytes to keep the finding short: a 60-byte value loses its last
            // 20.
            return "\"" + value.asString()->substr(0, 40) + "\" holds \"" + reading.invalidCharacter +
                   "\", which is not a hexadecimal digit";
        case Problem::DigitCount:
            return "\"" + value.asString()->substr(0, 40) + "\" has " + std::to_string(reading.digits.size()) +
                   " digits; a colour string has 3, 4, 6 or 8";
    }
    // Each case above returns, so only a Problem the switch does not list gets here, and it counts
    // as readable.
    return std::nullopt;
}

void check(const Dictionary& dictionary, const std::string& file, const std::string& where, LintReport& report) {
    for (const char* key : kColorKeys) {
        const Value& value = dictionary.get(key);
        // Colours are optional: a null value is no finding.
        if (value.isNull()) continue;
        if (auto problem = problemOf(value))
            report.error("color-invalid", file, where + "`" + key + "` " + *problem + "; the device shows red");
    }
}

}  // namespace

void ColorStringCheck::run(const LintBundle& bundle, LintReport& report) {
    forEachRow(bundle, [&](const LintPage& page, size_t index, const Dictionary& item) {
        check(item, page.plist->file, rowName(item, index) + ": ", report);
    });
    if (const LintPlist* entry = bundle.entryPlist()) check(bundle.location().entry, entry->file, "the entry's ", report);
    for (const LintPlist& plist : bundle.plists()) {
        if (plist.name != "globals" || !plist.dictionary()) continue;
        const Value& value = plist.dictionary()->get("globalTintColor");
        if (value.isNull()) continue;
        if (auto problem = problemOf(value))
            report.error("color-invalid", plist.file, "\"globalTintColor\" " + *problem + "; the device shows red");
    }
}

}  // namespace ovp::lint
