// ToggleCheck: rules that show and hide rows by a key nothing holds ("toggle-unknown"): an
// `enableSpecifiers`, `disableSpecifiers`, `alsoSetKeys` or `alsoSetKeysInverted` entry that
// is no key of a row of the same page (the rule looks only there), and a group toggle on a
// row without a key, whose value nothing stores.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class ToggleCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
