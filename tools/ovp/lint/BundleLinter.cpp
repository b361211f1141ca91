// Every check over one bundle (see BundleLinter.h).
#include "tools/ovp/lint/BundleLinter.h"

#include "tools/ovp/lint/ColorStringCheck.h"
#include "tools/ovp/lint/EntryCheck.h"
#include "tools/ovp/lint/FileParseCheck.h"
#include "tools/ovp/lint/ImageCheck.h"
#include "tools/ovp/lint/KeyConflictCheck.h"
#include "tools/ovp/lint/PlistLinkCheck.h"
#include "tools/ovp/lint/RowValueCheck.h"
#include "tools/ovp/lint/StringsCoverageCheck.h"
#include "tools/ovp/lint/ToggleCheck.h"

namespace ovp::lint {

// Passes one LintReport by reference through the checks in turn and returns it filled, so the
// order of the calls is the order in which findings are added. No check's outcome stops the next
// one.
LintReport BundleLinter::lint(const LintBundle& bundle, bool deviceRoot) {
    LintReport report;
    FileParseCheck::run(bundle, report);
    StringsCoverageCheck::run(bundle, report);
    EntryCheck::run(bundle, report);
    PlistLinkCheck::run(bundle, report);
    RowValueCheck::run(bundle, report);
    KeyConflictCheck::run(bundle, report);
    ToggleCheck::run(bundle, report);
    ColorStringCheck::run(bundle, report);
    // Gets deviceRoot as well, since an absolute device path can be judged differently when there
    // is a root to search.
    ImageCheck::run(bundle, deviceRoot, report);
    return report;
}

}  // namespace ovp::lint
