// Row queries and group-toggle rules over a page's rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "src/core/OvPRowQueries.h"

namespace ovp {
namespace {

using Q = OvPRowQueries;

// Builds a row on its own, without a page or bundle, since the queries work on plain lists of
// rows.
std::shared_ptr<PSSpecifier> row(const std::string& name, PSCellType type, Dictionary properties = {}) {
    auto specifier = std::make_shared<PSSpecifier>();
    specifier->setName(name);
    specifier->setCellType(type);
    specifier->setProperties(std::move(properties));
    return specifier;
}

std::vector<std::string> namesOf(const PSSpecifierArray& rows) {
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r->name());
    return names;
}

// Writes a change as the row's name with "+" for shown or "-" for hidden, in the order given, so a
// comparison checks the order as well as the rows.
std::vector<std::string> describe(const std::vector<Q::Change>& changes) {
    std::vector<std::string> out;
    for (const auto& [r, enabled] : changes) out.push_back(r->name() + (enabled ? "+" : "-"));
    return out;
}

TEST(OvPRowQueriesTest, KeysTypesAndGroupHeaders) {
    // Rows a and b share the key "k", the key of c is a number, and the header and d have none, so
    // a match by key can be told from a match by type.
    PSSpecifierArray rows{row("header", PSGroupCell), row("a", PSSwitchCell, {{"key", Value("k")}}),
                          row("b", PSSliderCell, {{"key", Value("k")}}), row("c", PSSwitchCell, {{"key", Value(5)}}),
                          row("d", PSButtonCell)};
    EXPECT_EQ(namesOf(Q::specifiersForKey(rows, "k")), (std::vector<std::string>{"a", "b"}));
    // No key matches no row, not even the rows that have no key themselves.
    EXPECT_TRUE(Q::specifiersForKey(rows, std::nullopt).empty());

    // A row matches when its key or its type is listed, and exclude turns the answer round. In the
    // third case a and b match by key and the header by type 0, which leaves c and d. Empty
    // options match nothing, so they keep no row, or all of them when excluding.
    const struct {
        Dictionary options;
        bool exclude;
        std::vector<std::string> kept;
    } filters[] = {
        {{{"keys", Array{Value("k")}}}, false, {"a", "b"}},
        {{{"types", Array{Value(0), Value(13)}}}, false, {"header", "d"}},
        {{{"keys", Array{Value("k")}}, {"types", Array{Value(0)}}}, true, {"c", "d"}},
        {{}, false, {}},
        {{}, true, {"header", "a", "b", "c", "d"}},
    };
    for (const auto& f : filters) {
        EXPECT_EQ(namesOf(Q::filtered(rows, Q::specifierFilterWithOptions(f.options, f.exclude))), f.kept);
    }
    // An empty list of types excludes nothing.
    EXPECT_EQ(namesOf(Q::excludingTypes(rows, {})), namesOf(rows));
    EXPECT_EQ(namesOf(Q::excludingTypes(rows, {Value(6)})), (std::vector<std::string>{"header", "b", "d"}));
    EXPECT_EQ(namesOf(Q::explicitTypes(rows, {Value(6)})), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Q::groupSpecifierForGroup(rows), rows[0]);
    // The list starts with a switch and holds no group cell, so there is no header to return.
    EXPECT_EQ(Q::groupSpecifierForGroup({rows[1]}), nullptr);
    EXPECT_EQ(Q::groupSpecifierForGroup({}), nullptr);
}

TEST(OvPRowQueriesTest, EnablingRestoresTheRowsOwnHeight) {
    // In the first case disabling remembers 88 and sets 0. The second disable must not take that 0
    // for the row's own height, or enabling would bring back 0 instead of 88.
    const struct {
        const char* title;
        Value height;
        std::vector<bool> steps;
        Value finalHeight;
    } cases[] = {
        {"explicit height survives disable twice", Value(88), {false, false, true}, Value(88)},
        {"no height gets the default back", Value(), {false, true}, Value()},
        {"disabled is 0 high", Value(44), {false}, Value(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        auto r = row("r", PSSwitchCell);
        // A null height leaves the property unset, which is a different start from a height of 0;
        // enabling must lead back to unset.
        if (!c.height.isNull()) r->setProperty(c.height, PSTableCellHeightKey);
        for (bool enabled : c.steps) Q::applyEnabledHeight(*r, enabled);
        EXPECT_EQ(r->propertyForKey(PSTableCellHeightKey), c.finalHeight);
    }
    auto changed = row("changed", PSSwitchCell, {{"height", Value(50)}});
    // Enabling a row that was never disabled must not pin its height. The later change to 70 is
    // what the next disable remembers, so 70 comes back and not 50.
    Q::applyEnabledHeight(*changed, true);
    changed->setProperty(Value(70), PSTableCellHeightKey);
    Q::applyEnabledHeight(*changed, false);
    Q::applyEnabledHeight(*changed, true);
    EXPECT_EQ(changed->propertyForKey(PSTableCellHeightKey), Value(70));
}

TEST(OvPRowQueriesTest, GroupToggleRules) {
    // The row "same" will share the toggle's key and so must never show up among the changes. The
    // rows x and y stand outside the group and can be reached only through the key lists.
    auto header = row("header", PSGroupCell);
    auto other = row("other", PSSwitchCell, {{"key", Value("o")}});
    auto same = row("same", PSSwitchCell, {{"key", Value("t")}});
    auto x = row("x", PSSwitchCell, {{"key", Value("x")}});
    auto y = row("y", PSSwitchCell, {{"key", Value("y")}});
    // Order matters because changes are applied one after the other: with x in both lists the
    // result is x+ and then x-, so x ends up hidden. In the case after it the toggle is off, so x
    // follows it and is hidden, while the inverted y is shown.
    const struct {
        const char* title;
        Dictionary properties;
        bool on;
        std::vector<std::string> changes;
    } cases[] = {
        {"group toggle off hides the rest", {{"isGroupToggle", Value(true)}}, false, {"other-"}},
        {"group toggle on shows the rest", {{"isGroupToggle", Value(true)}}, true, {"other+"}},
        {"inverted hides while on", {{"isInvertedGroupToggle", Value(true)}}, true, {"other-"}},
        {"both flags follow the inverted sense",
         {{"isGroupToggle", Value(true)}, {"isInvertedGroupToggle", Value(true)}}, true, {"other-"}},
        {"enable then disable lists: disable wins last",
         {{"enableSpecifiers", Array{Value("x")}}, {"disableSpecifiers", Array{Value("x"), Value("y")}}}, true,
         {"x+", "x-", "y-"}},
        {"alsoSetKeys and inverted", {{"alsoSetKeys", Array{Value("x")}}, {"alsoSetKeysInverted", Array{Value("y")}}},
         false, {"x-", "y+"}},
        {"plain row changes nothing", {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Dictionary properties = c.properties;
        // Set for each case, so that the toggle and "same" share the key "t".
        properties.set("key", Value("t"));
        auto toggle = row("toggle", PSSwitchCell, properties);
        // The group is what the two toggle flags act on; the key lists look through the whole
        // page, which adds x and y.
        PSSpecifierArray group{header, toggle, same, other};
        PSSpecifierArray page{header, toggle, same, other, x, y};
        EXPECT_EQ(describe(Q::toggleChanges(toggle, c.on, group, page)), c.changes);
    }
}

}  // namespace
}  // namespace ovp
