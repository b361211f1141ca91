// StringsCoverageCheck: texts translated in some languages and not in others
// ("strings-missing"). The device reads one table per lookup, so a key a language's table
// lacks shows the plist's raw text there, never another language's translation.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class StringsCoverageCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
