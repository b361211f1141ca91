// RowValueCheck: each row's kind and the value it stores. "cell-unknown": a `cell` that names
// no cell type (the row shows as a plain row). "defaults-missing": a row that stores a value
// under a `key` with no `defaults` domain and no setter of its own, so the value persists
// nowhere the tweak reads. "defaults-domain": a domain with "/" or "..", which names no
// preference file. "default-type": a `default` that does not fit the row (text on a switch,
// a non-number on a slider, a list default that is none of its values).
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class RowValueCheck {
public:
    static void run(const LintBundle& bundle, LintReport& report);
};

}  // namespace ovp::lint
