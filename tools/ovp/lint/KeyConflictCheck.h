// KeyConflictCheck: one setting (key and domain) with different `default`s on different rows
// ("key-conflict"): which default the tweak sees then depends on which page was opened
// last. Defaults that read the same ("1", 1 and true on a switch) are no conflict.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class KeyConflictCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
