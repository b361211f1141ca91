// SBSRelaunchAction: the request that the home screen restart, with a reason, option bits
// and the URL to open once it is back (none to stay on the home screen). The system service
// (FBSSystemService) carries it out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

}  // namespace ovp
