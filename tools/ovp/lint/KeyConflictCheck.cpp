// Settings whose rows disagree on the default (see KeyConflictCheck.h).
#include "tools/ovp/lint/KeyConflictCheck.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "platform/prefs/specifiers/PSKeys.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {

namespace {

// Compares the `default`s of rows that share a domain and key, over all pages in one pass. The
// first row with a default is kept as a FirstDefault, and each later one is held against it by
// readSame, not against the row before. Defaults 1, 2, 2 therefore give two warnings, both naming
// the first row.
struct FirstDefault {
    Value value;
    std::string where;  // "Root.plist item 3"
};

// Defaults that read the same: equal values, the same number, or the same on/off.
bool readSame(const Value& a, const Value& b) {
    if (a == b) return true;
    auto numberA = asNumber(a), numberB = asNumber(b);
    // Two numbers settle it here, so 1 and 2 differ whatever asBoolean makes of them.
    if (numberA && numberB) return *numberA == *numberB;
    auto booleanA = asBoolean(a), booleanB = asBoolean(b);
    return booleanA && booleanB && *booleanA == *booleanB;
}

}  // namespace

void KeyConflictCheck::run(const LintBundle& bundle, LintReport& report) {
    std::map<std::pair<std::string, std::string>, FirstDefault> seen;
    forEachRow(bundle, [&](const LintPage& page, size_t index, const Dictionary& item) {
        std::string key = stringOf(item, PSKeyNameKey);
        const Value& value = item.get(PSDefaultValueKey);
        if (key.empty() || value.isNull()) return;
        std::string domain = stringOf(item, PSDefaultsKey);
        std::string where = page.plist->file + " " + rowName(item, index);
        // emplace leaves an existing entry alone, so `found` is the first row's default unless
        // this row was just inserted.
        auto [found, inserted] = seen.emplace(std::pair{domain, key}, FirstDefault{value, where});
        if (inserted || readSame(found->second.value, value)) return;
        report.warning("key-conflict", page.plist->file,
                       rowName(item, index) + ": `key` \"" + key + "\"" +
                           (domain.empty() ? std::string() : " of \"" + domain + "\"") + " has the `default` " +
                           shownValue(value) + " here but " + shownValue(found->second.value) + " in " + found->second.where);
    });
}

}  // namespace ovp::lint
