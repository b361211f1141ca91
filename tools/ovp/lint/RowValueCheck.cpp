// Row kinds, domains and defaults (see RowValueCheck.h).
#include "tools/ovp/lint/RowValueCheck.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {

namespace {

// The equality a list page checks its rows with: numbers by value (1 is 1.0), strings by text,
// a string never equal to a number.
bool sameChoice(const Value& a, const Value& b) {
    // Without this test the result for 1 and 1.0 would rest on how Value's own equality treats
    // different kinds of number.
    if (a.isNumber() && b.isNumber()) return a.doubleValue() == b.doubleValue();
    return a == b;
}

// The kinds listed show or open something instead of holding a setting, so a `key` on them needs
// no domain. `type` is empty both for a row without `cell` and for an unknown name, and both count
// as storing.
bool storesValue(std::optional<PSCellType> type) {
    if (!type) return true;  // a row of its own cell class may store anything
    switch (*type) {
        case PSGroupCell:
        case PSLinkCell:
        case PSStaticTextCell:
        case PSButtonCell:
        case PSGiantIconCell:
        case PSGiantCell:
        case PSSpinnerCell: return false;
        default: return true;
    }
}

// Each kind of cell has its own test, and kinds without one are accepted. A row without a default
// has nothing to check.
void checkDefault(const LintPage& page, size_t index, const Dictionary& item, PSCellType type, LintReport& report) {
    const Value& value = item.get(PSDefaultValueKey);
    if (value.isNull()) return;
    std::string row = rowName(item, index);
    auto warn = [&](const std::string& why) { report.warning("default-type", page.plist->file, row + ": " + why); };
    switch (type) {
        case PSSwitchCell:
            // Text must be one of the on/off words, so "maybe" warns. A value that is not text
            // need only be a number: 2 passes here, although asBoolean gives nothing for it.
            if (value.isString() ? !asBoolean(value) : !value.isNumber())
                warn("`default` " + shownValue(value) + " on a switch is no on/off value; it reads as " +
                     (value.boolValue() ? "on" : "off"));
            break;
        case PSSliderCell:
            // asNumber takes "0.5" as well as 0.5, but refuses "0.5x" and booleans.
            if (!asNumber(value))
                warn("`default` " + shownValue(value) + " on a slider is not a number; it reads as " +
                     Value(value.doubleValue()).stringValue());
            break;
        case PSEditTextCell:
        case PSSecureEditTextCell:
        case PSEditTextViewCell:
            // A plain number is accepted as text, but a boolean is not; it needs its own test
            // because it can count as a number too.
            if (!value.isString() && (!value.isNumber() || value.isBoolean()))
                warn("`default` " + shownValue(value) + " in a text field is not text");
            break;
        case PSSegmentCell:
        case PSLinkListCell: {
            const Array* values = item.get(PSValidValuesKey).asArray();
            if (!values || values->empty()) break;  // values from a data source at run time
            // With `validValues` 1 and 2, a default of 1.0 is found, while the text "1" is not and
            // gets the warning.
            bool found = std::any_of(values->begin(), values->end(), [&](const Value& v) { return sameChoice(v, value); });
            if (!found)
                warn("`default` " + shownValue(value) + " is none of its `validValues`, so no choice shows as chosen");
            break;
        }
        default: break;
    }
}

}  // namespace

void RowValueCheck::run(const LintBundle& bundle, LintReport& report) {
    forEachRow(bundle, [&](const LintPage& page, size_t index, const Dictionary& item) {
        std::string row = rowName(item, index);
        const Value& cell = item.get(PSTableCellClassKey);
        std::optional<PSCellType> type;
        // `type` stays empty for a missing cell, one that is not a string, and an unknown name.
        // The test below warns about the last two only, since a row may leave `cell` out.
        if (cell.isString()) type = PSCellTypeForName(*cell.asString());
        if (!cell.isNull() && !type) {
            report.warning("cell-unknown", page.plist->file,
                           row + ": `cell` " + shownValue(cell) + " is no cell type; the row shows as a plain row");
        }
        const Value& domain = item.get(PSDefaultsKey);
        if (!domain.isNull()) {
            std::string text = domain.isString() ? *domain.asString() : std::string();
            // A slash or ".." would make the domain a path: "com.example.tweak" passes,
            // "prefs/tweak" and "../tweak" do not. A value that is not a string leaves `text`
            // empty.
            if (!domain.isString() || text.empty() || text.find('/') != std::string::npos ||
                text.find("..") != std::string::npos) {
                report.error("defaults-domain", page.plist->file,
                             row + ": `defaults` " + shownValue(domain) +
                                 " is not a plain domain name, so it names no preference file; the value is not stored");
            }
        }
        // Warns only when all four hold: the row has a key, no domain, a kind that stores a value,
        // and no setter. A row with its own setter may store the value by itself. As the domain
        // must be null here, a row never gets both this warning and the error above.
        if (!stringOf(item, PSKeyNameKey).empty() && domain.isNull() && storesValue(type) &&
            item.get(PSSetterKey).isNull()) {
            report.warning("defaults-missing", page.plist->file,
                           row + ": `key` \"" + stringOf(item, PSKeyNameKey) +
                               "\" has no `defaults` domain; its value persists nowhere the tweak reads");
        }
        // Without a known cell type there is no rule to hold the default against.
        if (type) checkDefault(page, index, item, *type, report);
    });
}

}  // namespace ovp::lint
