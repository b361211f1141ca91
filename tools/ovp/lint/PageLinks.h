// PageLinks: where the rows of a bundle's pages lead, as the headless Settings app follows
// them: `pushToPlist` names a plist (or, after a ":", a setting whose values name one),
// `loadPlist` rows name plists by their values, and a `detail` class that is not in the
// platform or the library opens a stand-in page showing the plist its name holds. From the
// root page these links give the pages a user can reach, each with the rows tapped on the way.
// Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/ovp/lint/LintBundle.h"

namespace ovp::lint {

struct PageLink {
    size_t item = 0;        // index of the row in the page's items
    std::string via;        // the key that names the target: "pushToPlist", "loadPlist", "detail"
    std::string target;     // the plist name; "" for a detail class whose name holds none
    std::string className;  // for "detail": the class named
    const LintPage* page = nullptr;  // the page the target is; nullptr when the bundle has none
};

// One step of a route: the page and the row tapped on it.
struct RouteStep {
    const LintPage* page = nullptr;
    size_t item = 0;
};

struct PageRoute {
    const LintPage* page = nullptr;
    std::vector<RouteStep> steps;  // from the root page; empty for the root itself
};

class PageLinks {
public:
    static std::vector<PageLink> linksOf(const LintBundle& bundle, const LintPage& page);
    // Every page the root reaches, the root first, then breadth first (shortest routes).
    static std::vector<PageRoute> reachablePages(const LintBundle& bundle);
};

}  // namespace ovp::lint
