// PSViewController(Respring): restarting the home screen from any settings page, as actions
// a button row names ("respring", "respringWithAlert"): the system service is sent one
// relaunch action (reason "RestartRenderServer", options 4) and, to return, the URL of the
// page the user is on, which the Settings application keeps under "kPreferencePositionKey"
// in its standard user defaults once it has been asked to generateURL. An application that
// does not answer generateURL restarts without a target.
//
// Main thread.
#pragma once

#include <optional>

#include "platform/foundation/net/Url.h"
#include "platform/prefs/pages/PSViewController.h"

namespace ovp {

class PSViewControllerRespring {
public:
    static constexpr const char* kRelaunchReason = "RestartRenderServer";
    static constexpr uint64_t kRelaunchOptions = 4;
    static constexpr const char* kConfirmMessage = "Are you sure you want to respring?";

    // respring: respringWithReturn: false, without a question.
    static void respring(PSViewController& page);
    // respringWithAlert: asks first ("Cancel", "Respring", "Respring & Return").
    static void respringWithAlert(PSViewController& page);
    // respringWithReturn:
    static void respringWithReturn(PSViewController& page, bool returnToPage);

    // The target of a restart with return: the Settings application's position, when it
    // answers generateURL and the position is a URL.
    static std::optional<Url> returnTarget();
};

}  // namespace ovp
