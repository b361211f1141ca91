// FBSSystemService: the system service that takes actions from an application, here the
// home-screen restart (SBSRelaunchAction). On a desk nothing of the host is restarted or
// signalled: each relaunch is recorded (reason, options, target) and handed, on the main run
// loop's next turn, to the host's relaunch handler, which plays the restart: the headless
// Settings app rebuilds its pages and, with a target, opens it.
//
// Other action kinds are recorded as unknown and do nothing, as the service ignores what it
// does not know. Process-wide; sendActions may be called from any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/app/SBSRelaunchAction.h"

namespace ovp {

class FBSSystemService : public Object {
    OVP_CLASS(FBSSystemService, Object)
public:
    struct Relaunch {
        std::string reason;
        uint64_t options = 0;
        std::optional<Url> target;
    };
    using ResultHandler = std::function<void(const Value& error)>;
    using RelaunchHandler = std::function<void(const Relaunch& relaunch)>;

    FBSSystemService() = default;
    static std::shared_ptr<FBSSystemService> sharedService();

    // sendActions:withResult: the result handler (may be empty) hears a null error once the
    // actions are taken.
    void sendActions(const std::vector<std::shared_ptr<Object>>& actions, ResultHandler result);

    // The host: the restarts asked for so far, oldest first (the last hundred), and who plays
    // them. hostReset forgets both.
    static std::vector<Relaunch> hostRelaunches();
    static void hostSetRelaunchHandler(RelaunchHandler handler);
    static void hostReset();
};

}  // namespace ovp
