// The preview's settings search (see PreviewSearch.h).
#include "tools/ovp/preview/PreviewSearch.h"

#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/preview/PreviewSession.h"
#include "tools/ovp/search/SettingsSearch.h"

namespace ovp::preview {

using json = nlohmann::json;

namespace {

// The row a plist item became: the page's rows are its dictionary items, in order.
std::shared_ptr<PSSpecifier> rowForItem(PSListController& page, size_t item, const Array* items) {
    // A null list means the plists describe no such page. An item past the end or one that is not
    // a dictionary has no row either.
    if (!items || item >= items->size() || !(*items)[item].isDictionary()) return nullptr;
    size_t index = 0;
    // Counts the dictionaries before the item. With a dictionary, a string and a dictionary, item
    // 2 becomes row 1.
    for (size_t i = 0; i < item; ++i) {
        if ((*items)[i].isDictionary()) ++index;
    }
    const PSSpecifierArray rows = page.specifiers();
    // The live page may hold fewer rows than its plist describes, so the index is checked again
    // here.
    return index < rows.size() ? rows[index] : nullptr;
}

// A failure still carries the full screen as it is now, because `open` may already have moved to
// another page when it gives up.
json failed(PreviewSession& session, const std::string& why) {
    json answer = session.screen();
    answer["ok"] = false;
    answer["error"] = why;
    return answer;
}

}  // namespace

// Built on first use and then kept by this object; callers borrow the pointer. It stays null while
// the session has no app, and the next call tries again.
lint::LintBundle* PreviewSearch::bundle() {
    if (!bundle_ && session_.app()) bundle_ = lint::LintBundle::forApp(session_.app(), session_.bundlePath());
    return bundle_.get();
}

json PreviewSearch::search(const std::string& query) {
    json answer = {{"query", query}, {"matches", json::array()}};
    // The query's length is counted in bytes, not characters. Too long a query gives an empty
    // match list, not an error.
    if (query.size() > kMaximumQueryBytes || !bundle()) return answer;
    for (const auto& match : search::SettingsSearch::search(*bundle(), query)) {
        if (answer["matches"].size() >= kMaximumMatches) break;
        // "route" and "item" are what `open` takes back to reach the row, so their names and
        // shapes must stay in step with it.
        answer["matches"].push_back({{"plist", match.plist},
                                     {"item", match.item},
                                     {"label", match.label},
                                     {"key", match.key.empty() ? json(nullptr) : json(match.key)},
                                     {"footer", match.footer.empty() ? json(nullptr) : json(match.footer)},
                                     {"matched", match.matched},
                                     {"path", match.path},
                                     {"route", {{"plists", match.plistsOnTheWay}, {"items", match.itemsOnTheWay}}}});
    }
    return answer;
}

json PreviewSearch::open(const json& request) {
    auto app = session_.app();
    if (!app || !bundle()) return failed(session_, "no page is open");
    // A missing route counts as an empty one, which means the item is on the first page.
    const json& route = request.contains("route") ? request["route"] : json::object();
    // All of the request is checked before the stack is touched, so a malformed one leaves the
    // current page in place. Negative and fractional item numbers fail the unsigned test.
    if (!request.contains("item") || !request["item"].is_number_unsigned() || !route.is_object() ||
        !route.value("items", json::array()).is_array() || !route.value("plists", json::array()).is_array())
        return failed(session_, "a search result needs its route and item");
    std::vector<size_t> items;
    for (const json& item : route.value("items", json::array())) {
        if (!item.is_number_unsigned()) return failed(session_, "a route's items are row numbers");
        items.push_back(item.get<size_t>());
    }
    std::vector<std::string> plists;
    for (const json& plist : route.value("plists", json::array())) {
        if (!plist.is_string()) return failed(session_, "a route's plists are names");
        plists.push_back(plist.get<std::string>());
    }
    if (plists.size() != items.size()) return failed(session_, "a route needs a plist per row tapped");

    // The pages as the bundle's plists describe them: the first page, then each plist on the way.
    auto pageItems = [&](size_t depth) -> const Array* {
        // Depth 0 is the root page and depth n is the page of plists[n - 1]. With plists ["A"] and
        // items [3], item 3 is tapped on the root, then the wanted item is looked up in A.
        const lint::LintPage* page =
            depth == 0 ? bundle()->rootPage() : bundle()->pageOf(bundle()->plistNamed(plists[depth - 1]));
        return page ? page->items : nullptr;
    };
    // A route starts at the root, so the stack is emptied down to it first. The run loop is
    // drained here and after each tap so that topPage() sees the settled page.
    app->navigationController()->popToRootViewControllerAnimated(false);
    RunLoop::main().runUntilIdle();
    for (size_t depth = 0; depth < items.size(); ++depth) {
        auto page = app->topPage();
        auto row = page ? rowForItem(*page, items[depth], pageItems(depth)) : nullptr;
        if (!row || !app->tapRow(row)) return failed(session_, "the way to that row is gone");
        RunLoop::main().runUntilIdle();
    }
    auto page = app->topPage();
    // items.size() equals plists.size(), so this depth names the last plist of the route, or the
    // root for an empty route.
    auto row = page ? rowForItem(*page, request["item"].get<size_t>(), pageItems(items.size())) : nullptr;
    if (!row) return failed(session_, "that row is not on its page");
    json reveal;
    if (row->cellType() == PSGroupCell) {
        // A group row is its section's header and footer: the section is what shows it.
        auto group = page->groupOfSpecifier(row);
        if (!group) return failed(session_, "that group is not on its page");
        // A null row tells the reader to show the whole section.
        reveal = {{"section", *group}, {"row", nullptr}};
    } else {
        auto indexPath = page->indexPathForSpecifier(row);
        if (!indexPath) return failed(session_, "that row is not on its page");
        reveal = {{"section", indexPath->section()}, {"row", indexPath->row()}};
    }
    // The screen is taken last, so the section and row in "reveal" refer to the page it describes.
    json answer = session_.screen();
    answer["ok"] = true;
    answer["reveal"] = std::move(reveal);
    return answer;
}

}  // namespace ovp::preview
