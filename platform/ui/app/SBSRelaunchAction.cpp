// SBSRelaunchAction: a plain record.
#include "platform/ui/app/SBSRelaunchAction.h"

namespace ovp {

// Builds a relaunch request in one step: the factory moves the reason and address into a new
// object, which offers only getters afterwards. The class definition adds no selectors.
OVP_DEFINE_CLASS(SBSRelaunchAction) {}

std::shared_ptr<SBSRelaunchAction> SBSRelaunchAction::actionWithReason(std::string reason, uint64_t options,
                                                                       std::optional<Url> targetURL) {
    auto action = std::make_shared<SBSRelaunchAction>();
    action->reason_ = std::move(reason);
    action->options_ = options;
    action->targetURL_ = std::move(targetURL);
    return action;
}

}  // namespace ovp
