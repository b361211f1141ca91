// ColorStringCheck: colour strings that do not read ("color-invalid"): the rows' `tintColor`,
// `calloutColor`, `primaryColor` and `secondaryColor`, the entry's `tintColor` and
// globals.plist's "globalTintColor". The library's one colour reader decides; text it cannot
// read becomes opaque red on the device.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class ColorStringCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
