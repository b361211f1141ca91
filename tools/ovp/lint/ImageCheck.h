// ImageCheck: images named by rows and the entry that the bundle does not have
// ("image-missing"): `icon`, `leftImage` and `rightImage`, by name inside the bundle (any
// scale, any preferred language folder) or by an absolute device path. Paths into this
// bundle's installed folder or the PreferenceLoader folder are looked for in the bundle and
// beside its entry; other device paths are looked for under the device root when one is
// given (--root), else not judged.
#pragma once

#include "tools/ovp/lint/LintBundle.h"
#include "tools/ovp/lint/LintReport.h"

namespace ovp::lint {

class ImageCheck {
public:
    // `deviceRoot`: whether a device root was given to find other device paths under.
    static void run(const LintBundle& bundle, bool deviceRoot, LintReport& report);
};

}  // namespace ovp::lint
