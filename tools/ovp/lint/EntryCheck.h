// EntryCheck: what the Settings app needs to list and open the bundle ("entry"): an entry
// file (the PreferenceLoader plist) whose `entry` has a label and, for a bundle with code, a
// `bundle` naming this bundle; and an Info.plist with the bundle's identifier and a controller
// class (NSPrincipalClass or the entry's `detail`). A bundle in source form without an
// Info.plist gets the warning "info-missing": the build may make one.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class EntryCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
