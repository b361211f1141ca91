// Rows found by label, footer or key across a bundle's pages (see SettingsSearch.h).
#include "tools/ovp/search/SettingsSearch.h"

#include <filesystem>

#include "platform/foundation/text/IcuText.h"
#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"
#include "tools/ovp/lint/PageLinks.h"

namespace ovp::search {

namespace {

std::string folded(std::string_view text) {
    icu::UnicodeString unicode = icutext::fromUtf8(text);
    // Folding goes further than lower case: "Straße" becomes "strasse", so the query "STRASSE"
    // finds it.
    unicode.foldCase();
    return icutext::toUtf8(unicode);
}

// The query must already be folded, as only the text is folded here.
bool holds(const std::string& text, const std::string& foldedQuery) {
    return !text.empty() && folded(text).find(foldedQuery) != std::string::npos;
}

// The row as the page shows it: texts localised through the page's table.
std::shared_ptr<PSSpecifier> rowOf(const lint::LintBundle& bundle, const lint::LintPage& page, size_t index) {
    // A page without items, an index past the end and an item that is not a dictionary all give
    // null.
    const Dictionary* item = page.items && index < page.items->size() ? (*page.items)[index].asDictionary() : nullptr;
    if (!item) return nullptr;
    return SpecifierPlistLoader::specifierFromDictionary(*item, nullptr, &bundle.bundle(), page.table);
}

std::string stringProperty(const PSSpecifier& row, const char* key) {
    const Value& value = row.propertyForKey(key);
    // A value of another type reads as "", which matches no query.
    return value.isString() ? *value.asString() : std::string();
}

// The first page's title as the Settings app shows it: its plist's title, else the entry's label.
std::string rootTitle(const lint::LintBundle& bundle, const lint::LintPage& root) {
    const Value& title = root.plist->dictionary()->get("title");
    if (title.isString() && !title.asString()->empty())
        return bundle.bundle().localizedStringForKey(*title.asString(), std::nullopt, root.table);
    const Value& label = bundle.location().entry.get(PSTitleKey);
    // The last resort, when neither title nor label is a string, is the name of the page's string
    // table.
    return label.isString() ? *label.asString() : root.table;
}

std::string plistNameOf(const lint::LintPage& page) {
    // A plist without a name goes by its file: "Settings/Root.plist" gives "Root".
    return page.plist->name.empty() ? std::filesystem::path(page.plist->path).stem().string() : page.plist->name;
}

}  // namespace

std::vector<SearchMatch> SettingsSearch::search(const lint::LintBundle& bundle, std::string_view query) {
    std::vector<SearchMatch> matches;
    std::string wanted = folded(query);
    if (wanted.empty()) return matches;
    // Each step holds a page and the item tapped on it. For item 3 on the first page, then item 1
    // on page B, leading to page C, `items` is [3, 1], `plists` is [B, C] and `path` is the first
    // page's title followed by the two rows' names.
    for (const lint::PageRoute& route : lint::PageLinks::reachablePages(bundle)) {
        const lint::LintPage& page = *route.page;
        std::vector<std::string> path;
        std::vector<std::string> plists;
        std::vector<size_t> items;
        for (const lint::RouteStep& step : route.steps) {
            if (path.empty()) path.push_back(rootTitle(bundle, *step.page));
            auto tapped = rowOf(bundle, *step.page, step.item);
            // A row that cannot be built still adds an empty label, so the path keeps one entry
            // per tap.
            path.push_back(tapped ? tapped->name() : std::string());
            items.push_back(step.item);
        }
        // Starts at 1 because the first step's page is the first page, which is not pushed. Adding
        // the route's own page below makes `plists` as long as `items`.
        for (size_t i = 1; i < route.steps.size(); ++i) plists.push_back(plistNameOf(*route.steps[i].page));
        if (!route.steps.empty()) plists.push_back(plistNameOf(page));
        // A route without steps is the first page itself: its path is just the title, and both
        // lists stay empty.
        if (path.empty()) path.push_back(rootTitle(bundle, page));
        for (size_t index = 0; page.items && index < page.items->size(); ++index) {
            auto row = rowOf(bundle, page, index);
            if (!row) continue;
            SearchMatch match;
            match.plist = plistNameOf(page);
            // The position among all the page's items, skipped ones included, so that it points at
            // the same item when the match is opened.
            match.item = index;
            match.label = row->name();
            match.key = stringProperty(*row, PSKeyNameKey);
            // Only group rows get a footer; for other rows it stays empty and cannot match.
            if (row->cellType() == PSGroupCell) match.footer = stringProperty(*row, PSFooterTextGroupKey);
            if (holds(match.label, wanted)) match.matched.push_back("label");
            if (holds(match.footer, wanted)) match.matched.push_back("footer");
            if (holds(match.key, wanted)) match.matched.push_back("key");
            // A row gives one match however many of its texts hold the query; `matched` lists them
            // all.
            if (match.matched.empty()) continue;
            // Copied rather than moved, since later rows of the same page need the same route.
            match.path = path;
            match.plistsOnTheWay = plists;
            match.itemsOnTheWay = items;
            matches.push_back(std::move(match));
        }
    }
    return matches;
}

}  // namespace ovp::search
