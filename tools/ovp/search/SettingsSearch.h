// SettingsSearch: finds rows across every page a user can reach in a bundle, by their labels
// in the current language, their group footers and their setting keys, and gives each match
// with the labels of the pages that lead to it (the first page's title, then the label of
// each row tapped on the way), so an author or a user can say where a setting lives.
// Matching ignores case (full Unicode case folding). Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/ovp/lint/LintBundle.h"

namespace ovp::search {

struct SearchMatch {
    std::string plist;   // the page's plist name ("Root"), or the entry file's name for a plist-only entry
    size_t item = 0;     // the row's index in the page's items
    std::string label;   // localised
    std::string key;     // "" when the row has none
    std::string footer;  // a group row's localised footer; "" otherwise
    std::vector<std::string> matched;  // what matched: "label", "footer", "key"
    std::vector<std::string> path;     // page labels from the first page to the row's page
    // The row's place on its page, for opening it there: the plists pushed from the first
    // page (not including it) and, per step, the index of the row tapped.
    std::vector<std::string> plistsOnTheWay;
    std::vector<size_t> itemsOnTheWay;
};

class SettingsSearch {
public:
    // Texts come in the bundle's best localisation for the preferred languages in effect
    // (Bundle::setPreferredLanguages). An empty query matches nothing.
    static std::vector<SearchMatch> search(const lint::LintBundle& bundle, std::string_view query);
};

}  // namespace ovp::search
