// SBSRelaunchAction and FBSSystemService: how an app asks the system to restart the home screen
// ("respring"). A relaunch action carries a reason, option bits and an optional address to open
// afterwards; the shared system service's sendActions:withResult: hands a set of them to the
// system. Nothing restarts here: each action sent is recorded process-wide (the web preview
// lists them as restarts the page requested) and a result handler, when given, runs on the main
// run loop's next turn without an error, as the system answers once it took the request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/net/Url.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class SBSRelaunchAction : public Object {
    OVP_CLASS(SBSRelaunchAction, Object)
public:
    SBSRelaunchAction() = default;
    // actionWithReason:options:targetURL:
    static std::shared_ptr<SBSRelaunchAction> actionWithReason(std::string reason, uint64_t options,
                                                               std::optional<Url> targetURL);

    const std::string& reason() const { return reason_; }
    uint64_t options() const { return options_; }
    const std::optional<Url>& targetURL() const { return targetURL_; }

private:
    std::string reason_;
    uint64_t options_ = 0;
    std::optional<Url> targetURL_;
};

class FBSSystemService : public Object {
    OVP_CLASS(FBSSystemService, Object)
public:
    using ResultHandler = std::function<void(const std::optional<Error>& error)>;
    struct Sent {
        std::string reason;
        uint64_t options = 0;
        std::optional<std::string> targetURL;
    };

    FBSSystemService() = default;
    static std::shared_ptr<FBSSystemService> sharedService();

    // sendActions:withResult: (the handler may be empty). Actions that are not relaunch actions
    // are ignored.
    void sendActions(const std::vector<std::shared_ptr<Object>>& actions, ResultHandler result = {});

    // The actions sent in this process, in order (the last 256); cleared by hostReset. Safe from
    // any thread.
    static std::vector<Sent> sentActions();
    static void hostReset();
};

}  // namespace ovp
