// Toggle rules naming keys nothing holds (see ToggleCheck.h).
#include "tools/ovp/lint/ToggleCheck.h"

#include <set>

#include "platform/prefs/specifiers/PSKeys.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {

namespace {
// Every name here gets the same treatment in run: the row's value must be a list, and each entry a
// string key of the same page.
constexpr const char* kRuleKeys[] = {"enableSpecifiers", "disableSpecifiers", "alsoSetKeys", "alsoSetKeysInverted"};
}

// Each page is read twice: its keys are gathered first and its rules checked second, so a rule may
// name a row further down. The set starts empty for each page, so a key held only by another page
// does not count.
void ToggleCheck::run(const LintBundle& bundle, LintReport& report) {
    for (const LintPage& page : bundle.pages()) {
        std::set<std::string> keys;
        for (const Value& element : *page.items) {
            if (const Dictionary* item = element.asDictionary()) {
                std::string key = stringOf(*item, PSKeyNameKey);
                // Empty keys stay out of the set, so a rule that lists an empty string is
                // reported.
                if (!key.empty()) keys.insert(key);
            }
        }
        for (size_t index = 0; index < page.items->size(); ++index) {
            const Dictionary* item = (*page.items)[index].asDictionary();
            if (!item) continue;
            std::string row = rowName(*item, index);
            // The presence of either flag is enough; its value is not looked at.
            bool groupToggle = item->contains("isGroupToggle") || item->contains("isInvertedGroupToggle");
            if (groupToggle && stringOf(*item, PSKeyNameKey).empty())
                report.error("toggle-unknown", page.plist->file,
                             row + ": a group toggle without a `key`; nothing stores its value, so the group never follows it");
            for (const char* rule : kRuleKeys) {
                const Value& list = item->get(rule);
                if (list.isNull()) continue;
                if (!list.isArray()) {
                    report.error("toggle-unknown", page.plist->file,
                                 row + ": `" + rule + "` is a " + list.typeName() + ", not a list of keys");
                    // Only this rule is given up; the row's remaining rules are still checked.
                    continue;
                }
                for (const Value& key : *list.asArray()) {
                    // Each bad entry gets its own error, and a non-string entry is named by its
                    // type.
                    if (key.isString() && keys.count(*key.asString())) continue;
                    report.error("toggle-unknown", page.plist->file,
                                 row + ": `" + rule + "` names " +
                                     (key.isString() ? "\"" + *key.asString() + "\"" : std::string("a ") + key.typeName()) +
                                     ", which no row of this page holds");
                }
            }
        }
    }
}

}  // namespace ovp::lint
