// SBSRelaunchAction and FBSSystemService: the record of restart requests (see the header).
#include "platform/ui/app/FBSSystemService.h"

#include <mutex>

#include "platform/foundation/loop/RunLoop.h"

namespace ovp {

namespace {

// Records the relaunch actions that callers hand to the system service, reached either from C++ or
// by selector. sendActions picks the relaunch actions out of a mixed list and copies their fields
// into one process-wide record, from which sentActions returns a copy and which hostReset empties.
// The service object holds no state of its own. Every access to the record takes its mutex, while
// the result handler is queued on the main run loop after that mutex is released.
constexpr size_t kMaximumSent = 256;

struct Record {
    std::mutex mutex;
    std::vector<FBSSystemService::Sent> sent;
};

// Built on the first call; the language makes that first construction safe between threads, but
// the list itself may only be touched with the mutex held.
Record& record() {
    static Record shared;
    return shared;
}

}  // namespace

OVP_DEFINE_CLASS(SBSRelaunchAction) {
    builder.method("reason", OVP_IMPL(reason))
        .method("options", [](const SBSRelaunchAction& self) { return static_cast<int64_t>(self.options()); })
        .classMethod("actionWithReason:options:targetURL:",
                     [](const std::string& reason, int64_t options, const Value& target) {
                         std::optional<Url> url;
                         // A target that is not a string, null included, leaves the address empty,
                         // so the action simply carries none.
                         if (target.isString()) url = Url::URLWithString(*target.asString());
                         return SBSRelaunchAction::actionWithReason(reason, static_cast<uint64_t>(options), url);
                     });
}

std::shared_ptr<SBSRelaunchAction> SBSRelaunchAction::actionWithReason(std::string reason, uint64_t options,
                                                                       std::optional<Url> targetURL) {
    auto action = std::make_shared<SBSRelaunchAction>();
    action->reason_ = std::move(reason);
    action->options_ = options;
    action->targetURL_ = std::move(targetURL);
    return action;
}

OVP_DEFINE_CLASS(FBSSystemService) {
    builder.classMethod("sharedService", [] { return FBSSystemService::sharedService(); })
        .method("sendActions:withResult:", [](FBSSystemService& self, const Array& actions, const Value&) {
            std::vector<std::shared_ptr<Object>> objects;
            for (const Value& action : actions) objects.push_back(action.object());
            self.sendActions(objects);
        });
}

std::shared_ptr<FBSSystemService> FBSSystemService::sharedService() {
    static const auto shared = std::make_shared<FBSSystemService>();
    return shared;
}

void FBSSystemService::sendActions(const std::vector<std::shared_ptr<Object>>& actions, ResultHandler result) {
    {
        std::lock_guard lock(record().mutex);
        for (const auto& object : actions) {
            // The cast gives null both for a null pointer and for an object of another class, so
            // one test skips the two.
            auto action = std::dynamic_pointer_cast<SBSRelaunchAction>(object);
            if (!action) continue;
            // Makes room before adding: with 256 kept, the 257th drops the oldest and the record
            // then holds numbers 2 to 257.
            if (record().sent.size() >= kMaximumSent) record().sent.erase(record().sent.begin());
            std::optional<std::string> target;
            if (action->targetURL()) target = action->targetURL()->absoluteString();
            record().sent.push_back({action->reason(), action->options(), std::move(target)});
        }
    }
    // Queued even when nothing in the list was recorded, and never run inside this call, so a
    // caller can finish its own work before the handler arrives.
    if (result) RunLoop::main().performOnNextTurn([result] { result(std::nullopt); });
}

std::vector<FBSSystemService::Sent> FBSSystemService::sentActions() {
    // The returned copy is made before the lock is released, so the caller can read it while other
    // threads send.
    std::lock_guard lock(record().mutex);
    return record().sent;
}

void FBSSystemService::hostReset() {
    std::lock_guard lock(record().mutex);
    record().sent.clear();
}

}  // namespace ovp
