// FileParseCheck: property lists and strings tables that do not read with the device's
// readers ("plist-parse", "strings-parse"), with the line where reading stopped. A strings
// table that fails is dropped whole on the device, so every text of its pages shows its key.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class FileParseCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
