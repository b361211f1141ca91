// OvPListController(Policy): the policy a tweak asks its user to accept before some settings.
// The page's own specifier carries `policyTitle`, `policyMessage`, `policyDuration` (seconds the
// alert stays without buttons, 10 when absent) and `policyDisableKey` (the setting key of the
// rows a refusal disables). Until the user answers, the alert shows each time the page comes
// into view and gains "Agree" and "Disagree" after the duration; the answer is kept per bundle
// in OvPPolicyAgreements; after a refusal the guarded rows are disabled whenever the page
// appears. The "Policy" bar button shows the text again ("Dismiss" once agreed).
//
// Also the method "policyAlert:" of the runtime class "OvPListController", which the page sends
// itself when it appears (nil sender) and which the bar button sends.
// Thread: main queue only; the delayed buttons are added on the main queue and hold the page
// and the alert weakly.
#pragma once

#include <memory>

#include "src/core/OvPListController.h"

namespace ovp {

class OvPListControllerPolicy {
public:
    static constexpr int64_t kDefaultDuration = 10;

    // `fromButton` is false when the page calls it as it comes into view.
    static void policyAlert(OvPListController& page, bool fromButton);
};

}  // namespace ovp
