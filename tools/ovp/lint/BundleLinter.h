// BundleLinter: runs every check of `ovp lint` over one bundle, in a fixed order, into one
// report. Main thread only.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class BundleLinter {
public:
    // `deviceRoot`: a device root was given, so absolute device paths can be looked for.
    static LintReport lint(const LintBundle& bundle, bool deviceRoot);
};

}  // namespace ovp::lint
