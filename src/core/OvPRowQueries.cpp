// OvPRowQueries: row queries and group-toggle rules (see the header).
#include "src/core/OvPRowQueries.h"

#include <algorithm>

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {
namespace {

// The match is exact and skips items that are not strings. A value that is no array holds nothing,
// which is how a filter without a "keys" list comes to match no row by key.
bool arrayHoldsString(const Value& list, const std::string& text) {
    const Array* items = list.asArray();
    if (!items) return false;
    return std::any_of(items->begin(), items->end(), [&](const Value& item) {
        const std::string* string = item.asString();
        return string && *string == text;
    });
}

// The number test comes first so that an item of another kind is never read as a cell type; 0 is a
// real type here, the group header's.
bool arrayHoldsType(const Array& types, int64_t cellType) {
    return std::any_of(types.begin(), types.end(),
                       [&](const Value& item) { return item.isNumber() && item.intValue() == cellType; });
}

// Only presence counts: a flag property stored as false still sets the flag.
bool hasFlag(const PSSpecifier& specifier, const char* key) { return !specifier.propertyForKey(key).isNull(); }

// The rows of every key of a list property, key by key.
PSSpecifierArray rowsOfKeyList(const PSSpecifier& specifier, const char* listKey, const PSSpecifierArray& rows) {
    // The order follows the key list first and the rows second: for keys [b, a] and rows a1, b1,
    // b2 the result is b1, b2, a1. A key listed twice gives its rows twice.
    PSSpecifierArray gathered;
    const Value list = specifier.propertyForKey(listKey);
    const Array* keys = list.asArray();
    if (!keys) return gathered;
    for (const auto& key : *keys) {
        const std::string* text = key.asString();
        if (!text) continue;
        auto matching = OvPRowQueries::specifiersForKey(rows, *text);
        gathered.insert(gathered.end(), matching.begin(), matching.end());
    }
    return gathered;
}

}  // namespace

std::optional<std::string> OvPRowQueries::keyOf(const PSSpecifier& specifier) {
    const Value key = specifier.propertyForKey(PSKeyNameKey);
    if (const std::string* text = key.asString()) return *text;
    return std::nullopt;
}

PSSpecifierArray OvPRowQueries::specifiersForKey(const PSSpecifierArray& rows,
                                                       const std::optional<std::string>& key) {
    PSSpecifierArray matching;
    if (!key) return matching;
    for (const auto& row : rows) {
        // The key is known to be set here, so a row without one, whose keyOf is empty, cannot
        // compare equal.
        if (row && keyOf(*row) == key) matching.push_back(row);
    }
    return matching;
}

OvPRowQueries::Predicate OvPRowQueries::specifierFilterWithOptions(const Dictionary& options,
                                                                               bool exclude) {
    const Value keys = options.get("keys");
    const Value typesValue = options.get("types");
    const Array types = typesValue.asArray() ? *typesValue.asArray() : Array();
    // The lists are captured by value, so the predicate can outlive the options it was built from.
    return [keys, types, exclude](const std::shared_ptr<PSSpecifier>& row) {
        // Null rows are rejected before the exclude flag is looked at; otherwise excluding would
        // let them through.
        if (!row) return false;
        const auto key = keyOf(*row);
        const bool matches = (key && arrayHoldsString(keys, *key)) || arrayHoldsType(types, row->cellType());
        // A row passes the test by key or by type, so excluding keeps only rows that match neither
        // list.
        return exclude ? !matches : matches;
    };
}

PSSpecifierArray OvPRowQueries::filtered(const PSSpecifierArray& rows, const Predicate& keep) {
    PSSpecifierArray kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), keep);
    return kept;
}

PSSpecifierArray OvPRowQueries::excludingTypes(const PSSpecifierArray& group, const Array& types) {
    return filtered(group, [&](const auto& row) { return row && !arrayHoldsType(types, row->cellType()); });
}

PSSpecifierArray OvPRowQueries::explicitTypes(const PSSpecifierArray& group, const Array& types) {
    return filtered(group, [&](const auto& row) { return row && arrayHoldsType(types, row->cellType()); });
}

std::shared_ptr<PSSpecifier> OvPRowQueries::groupSpecifierForGroup(const PSSpecifierArray& rows) {
    auto headers = filtered(rows, specifierFilterWithOptions(Dictionary{{"types", Array{Value(0)}}}, false));
    return headers.empty() ? nullptr : headers.front();
}

// Disabling hides a row by giving it height 0, and "originalHeight" remembers what to restore. A
// row of height 60 goes to 0 when disabled and back to 60 when enabled.
void OvPRowQueries::applyEnabledHeight(PSSpecifier& specifier, bool enabled) {
    const int32_t height = specifier.propertyForKey(PSTableCellHeightKey).intValue();
    // A height of 0 is not recorded: disabling the same row twice would otherwise overwrite the
    // remembered 60 with 0, and the row could not come back.
    if (height != 0) specifier.setProperty(Value(height), "originalHeight");
    if (!enabled) {
        specifier.setProperty(Value(0), PSTableCellHeightKey);
        return;
    }
    const Value original = specifier.propertyForKey("originalHeight");
    if (!original.isNull()) {
        specifier.setProperty(original, PSTableCellHeightKey);
    } else {
        // No height was ever recorded, so the row had none of its own. Removing the 0 returns it
        // to that state.
        specifier.removePropertyForKey(PSTableCellHeightKey);
    }
}

// Only lists the changes and touches no row. A row may appear more than once with different
// states, so when the list is applied in order the last entry decides.
std::vector<OvPRowQueries::Change> OvPRowQueries::toggleChanges(
    const std::shared_ptr<PSSpecifier>& specifier, bool on, const PSSpecifierArray& group,
    const PSSpecifierArray& rows) {
    std::vector<Change> changes;
    if (!specifier) return changes;
    const PSSpecifier& deciding = *specifier;
    const bool inverted = hasFlag(deciding, "isInvertedGroupToggle");
    if (inverted || hasFlag(deciding, "isGroupToggle")) {
        // The inverted flag wins when a row carries both: with the switch on, an inverted toggle
        // disables its group.
        const bool enabled = inverted ? !on : on;
        // Type 0 keeps the group header out of the changes, and the deciding row's key, when it
        // has one, keeps out every row sharing that key.
        Dictionary options{{"types", Array{Value(0)}}};
        if (auto key = keyOf(deciding)) options.set("keys", Array{Value(*key)});
        for (const auto& row : filtered(group, specifierFilterWithOptions(options, true))) {
            // The deciding row itself never hides, even when it has no key to be excluded by.
            if (row != specifier) changes.emplace_back(row, enabled);
        }
    }
    const struct {
        const char* list;
        bool enabledWhenOn;
    } lists[] = {{"enableSpecifiers", true}, {"disableSpecifiers", false}, {"alsoSetKeys", true},
                 {"alsoSetKeysInverted", false}};
    // These lists apply whether or not the row is a group toggle, and they search the whole page
    // instead of the group. With the switch on, rows under "enableSpecifiers" are enabled and
    // those under "disableSpecifiers" disabled; switching off reverses both.
    for (const auto& rule : lists) {
        for (const auto& row : rowsOfKeyList(deciding, rule.list, rows)) {
            changes.emplace_back(row, rule.enabledWhenOn ? on : !on);
        }
    }
    return changes;
}

}  // namespace ovp
