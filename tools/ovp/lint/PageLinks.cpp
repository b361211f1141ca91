// Where rows lead, and the pages a user can reach (see PageLinks.h).
#include "tools/ovp/lint/PageLinks.h"
#include "tools/ovp/lint/LintRows.h"

#include <algorithm>
#include <deque>

#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/runtime/Class.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp::lint {

namespace {


// The string values a setting can take on a page: its rows' defaults and list values.
std::vector<std::string> valuesOf(const Dictionary& item) {
    // The default comes first, then the list values not yet seen: default "B" with values "A", "B"
    // gives "B", "A". Empty and non-string values name no plist and are skipped.
    std::vector<std::string> values;
    auto add = [&](const Value& value) {
        if (value.isString() && !value.asString()->empty() &&
            std::find(values.begin(), values.end(), *value.asString()) == values.end())
            values.push_back(*value.asString());
    };
    add(item.get(PSDefaultValueKey));
    if (const Array* list = item.get(PSValidValuesKey).asArray()) {
        for (const Value& value : *list) add(value);
    }
    return values;
}

const Dictionary* itemAt(const LintPage& page, size_t index) {
    return page.items && index < page.items->size() ? (*page.items)[index].asDictionary() : nullptr;
}

}  // namespace

std::vector<PageLink> PageLinks::linksOf(const LintBundle& bundle, const LintPage& page) {
    std::vector<PageLink> links;
    if (!page.items) return links;
    // A target that can't be resolved still makes a link, with a null `page`; PlistLinkCheck
    // reports exactly these. `page` is also null when the plist exists but is not a page.
    auto link = [&](size_t index, const char* via, const std::string& target, const std::string& className = {}) {
        const LintPlist* plist = target.empty() ? nullptr : bundle.plistNamed(target);
        links.push_back({index, via, target, className, plist ? bundle.pageOf(plist) : nullptr});
    };
    for (size_t index = 0; index < page.items->size(); ++index) {
        const Dictionary* item = itemAt(page, index);
        if (!item) continue;
        std::string push = stringOf(*item, "pushToPlist");
        if (!push.empty() && push.front() == ':') {
            // The name is the value of a setting: every value its rows offer is a page.
            std::string key = push.substr(1);
            // The row that sets the key may be on another page, so all pages are searched. With
            // ":theme", a row whose key is "theme" and whose values are "Dark" and "Light" gives
            // two links. Only the key is compared, not the `defaults` domain.
            for (const LintPage& other : bundle.pages()) {
                for (size_t i = 0; other.items && i < other.items->size(); ++i) {
                    const Dictionary* row = itemAt(other, i);
                    if (!row || stringOf(*row, PSKeyNameKey) != key) continue;
                    for (const std::string& value : valuesOf(*row)) link(index, "pushToPlist", value);
                }
            }
        } else if (!push.empty()) {
            link(index, "pushToPlist", push);
        }
        if (item->get("loadPlist").boolValue()) {
            for (const std::string& value : valuesOf(*item)) link(index, "loadPlist", value);
        }
        std::string detail = stringOf(*item, PSDetailControllerClassKey);
        // `pushToPlist` wins over `detail`, so a row with both gets no detail link. `loadPlist`
        // does not have this effect.
        if (detail.empty() || !push.empty()) continue;
        Class* found = Class::named(detail);
        // A registered view controller class has a page of its own and needs no plist. Any other
        // name goes on to the guess below.
        if (found && found->isSubclassOfClass(Class::of<UIViewController>())) continue;
        const Value& cell = item->get(PSTableCellClassKey);
        bool listRow = cell.isString() && PSCellTypeForName(*cell.asString()) == PSLinkListCell;
        if (listRow) continue;  // a list of choices, built from the row itself
        link(index, "detail", bundle.app().guessPlistName(detail), detail);
    }
    return links;
}

// A breadth-first search: pages leave the queue in order of distance, so the first route found to
// a page has the fewest taps.
std::vector<PageRoute> PageLinks::reachablePages(const LintBundle& bundle) {
    std::vector<PageRoute> routes;
    const LintPage* root = bundle.rootPage();
    if (!root) return routes;
    std::deque<PageRoute> queue{PageRoute{root, {}}};
    std::vector<const LintPage*> seen{root};
    while (!queue.empty()) {
        PageRoute route = std::move(queue.front());
        queue.pop_front();
        for (const PageLink& link : linksOf(bundle, *route.page)) {
            if (!link.page || std::find(seen.begin(), seen.end(), link.page) != seen.end()) continue;
            // Marked when queued, not when taken out. A page linked from several rows is thus
            // queued once, and pages that link back to each other can't loop forever.
            seen.push_back(link.page);
            PageRoute next{link.page, route.steps};
            // The route grows by the row tapped on the current page: if the root's row 2 leads to
            // A and A's row 0 to B, the steps for B are {root, 2}, {A, 0}.
            next.steps.push_back({route.page, link.item});
            queue.push_back(std::move(next));
        }
        // Moved only after the loop, which still reads route.page and copies route.steps for each
        // new link.
        routes.push_back(std::move(route));
    }
    return routes;
}

}  // namespace ovp::lint
