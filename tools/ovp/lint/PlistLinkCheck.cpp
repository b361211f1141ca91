// Links that lead nowhere and pages nothing leads to (see PlistLinkCheck.h).
#include "tools/ovp/lint/PlistLinkCheck.h"

#include <algorithm>

#include "tools/ovp/lint/LintRows.h"
#include "tools/ovp/lint/PageLinks.h"

namespace ovp::lint {

void PlistLinkCheck::run(const LintBundle& bundle, LintReport& report) {
    // A plist-only bundle is exempt, as its entry takes the place of a root plist.
    if (!bundle.rootPage() && !bundle.location().plistOnly) {
        const LintPlist* entry = bundle.entryPlist();
        // Without an entry file there is no plist to blame, so the finding names the resources
        // folder.
        std::string file = entry ? entry->file : bundle.displayPath(bundle.bundle().resourcePath());
        report.error("plist-missing", file,
                     "the bundle has no first page: no Root.plist (nor a specifier plist named after the bundle)");
    }
    for (const LintPage& page : bundle.pages()) {
        for (const PageLink& link : PageLinks::linksOf(bundle, page)) {
            if (link.page) continue;
            // No null check is needed: linksOf makes links only for items that are dictionaries,
            // and link.item is their index in the same array.
            const Dictionary* item = (*page.items)[link.item].asDictionary();
            std::string row = rowName(*item, link.item);
            // An empty target means no plist name could be guessed from the class, so the message
            // names the class; the general one below would quote an empty name.
            if (link.via == "detail" && link.target.empty()) {
                report.error("plist-missing", page.plist->file,
                             row + ": `detail` class \"" + link.className +
                                 "\" is not a framework or library page and no plist of the bundle matches its name");
                continue;
            }
            const LintPlist* plist = bundle.plistNamed(link.target);
            std::string why = plist ? " is not a page (it has no `items`)" : " is not in the bundle";
            report.error("plist-missing", page.plist->file,
                         row + ": `" + link.via + "` names \"" + link.target + "\", but " + link.target + ".plist" + why);
        }
    }
    // Links from pages that are themselves unreachable don't count: two pages that lead only to
    // each other both get a warning.
    std::vector<PageRoute> reached = PageLinks::reachablePages(bundle);
    if (reached.empty()) return;  // without a first page everything is unreachable; said above
    for (const LintPage& page : bundle.pages()) {
        // Comparing addresses works because routes point at the elements of the same
        // bundle.pages() vector that this loop walks by reference.
        bool found = std::any_of(reached.begin(), reached.end(), [&](const PageRoute& r) { return r.page == &page; });
        if (!found)
            report.warning("unreachable", page.plist->file, "no `pushToPlist`, `loadPlist` or `detail` of the bundle's pages leads to this page");
    }
}

}  // namespace ovp::lint
