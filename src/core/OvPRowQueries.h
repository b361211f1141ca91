// OvPRowQueries: the row queries and group-toggle rules of OvPListController over a
// page's rows, apart from the page: which rows share a key, the key/type filter, a group's
// header, the height bookkeeping of enabling and disabling a row, and the list of rows a
// deciding row enables or disables, in the order the rules apply them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/prefs/specifiers/PSSpecifier.h"

namespace ovp {

class OvPRowQueries {
public:
    using Predicate = std::function<bool(const std::shared_ptr<PSSpecifier>&)>;
    // One step of the group-toggle rules: the row and whether it ends enabled.
    using Change = std::pair<std::shared_ptr<PSSpecifier>, bool>;

    // The row's setting key, when it has a string one.
    static std::optional<std::string> keyOf(const PSSpecifier& specifier);

    // specifiersForKey: rows whose key equals `key`, in order; a null key or a row without a
    // key never matches.
    static PSSpecifierArray specifiersForKey(const PSSpecifierArray& rows, const std::optional<std::string>& key);
    // specifierFilterWithOptions:excludeOptions: over "keys" (setting keys) and "types" (cell
    // type numbers); an absent list matches nothing.
    static Predicate specifierFilterWithOptions(const Dictionary& options, bool exclude);
    static PSSpecifierArray filtered(const PSSpecifierArray& rows, const Predicate& keep);
    // specifiersInGroup:excludingTypes: / explicitTypes: on a group's rows.
    static PSSpecifierArray excludingTypes(const PSSpecifierArray& group, const Array& types);
    static PSSpecifierArray explicitTypes(const PSSpecifierArray& group, const Array& types);
    // groupSpecifierForGroup: the first group header row; null when there is none.
    static std::shared_ptr<PSSpecifier> groupSpecifierForGroup(const PSSpecifierArray& rows);

    // Steps 1 to 3 of setSpecifier:enabled: (the heights; the caller updates the cell).
    static void applyEnabledHeight(PSSpecifier& specifier, bool enabled);

    // The rules of toggleGroupForSpecifierIfNecessary: for deciding row `specifier` whose value
    // state is `on`, `group` its section's rows (header first) and `rows` the page's rows.
    static std::vector<Change> toggleChanges(const std::shared_ptr<PSSpecifier>& specifier, bool on,
                                             const PSSpecifierArray& group, const PSSpecifierArray& rows);
};

}  // namespace ovp
