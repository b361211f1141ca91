// PlistLinkCheck: names of pages that lead nowhere ("plist-missing": a `pushToPlist`,
// `loadPlist` value or `detail` class that names no specifier plist of the bundle, or a
// bundle without the first page its entry opens) and pages nothing leads to ("unreachable":
// a specifier plist that no route from the first page reaches).
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class PlistLinkCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
