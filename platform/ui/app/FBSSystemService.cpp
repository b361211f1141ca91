// FBSSystemService: the record of restarts and the hand-over to the host's handler.
#include "platform/ui/app/FBSSystemService.h"

#include <deque>
#include <mutex>

#include "platform/foundation/loop/RunLoop.h"

namespace ovp {
namespace {

constexpr size_t kKeptRelaunches = 100;

struct State {
    std::mutex mutex;
    std::deque<FBSSystemService::Relaunch> relaunches;
    FBSSystemService::RelaunchHandler handler;
};

State& state() {
    static State* shared = new State();
    return *shared;
}

}  // namespace

OVP_DEFINE_CLASS(FBSSystemService) {
    builder.classMethod("sharedService", [] { return FBSSystemService::sharedService(); });
}

std::shared_ptr<FBSSystemService> FBSSystemService::sharedService() {
    static const auto service = std::make_shared<FBSSystemService>();
    return service;
}

void FBSSystemService::sendActions(const std::vector<std::shared_ptr<Object>>& actions, ResultHandler result) {
    for (const auto& action : actions) {
        auto relaunch = std::dynamic_pointer_cast<SBSRelaunchAction>(action);
        if (!relaunch) continue;
        Relaunch record{relaunch->reason(), relaunch->options(), relaunch->targetURL()};
        RelaunchHandler handler;
        {
            State& shared = state();
            std::lock_guard lock(shared.mutex);
            shared.relaunches.push_back(record);
            if (shared.relaunches.size() > kKeptRelaunches) shared.relaunches.pop_front();
            handler = shared.handler;
        }
        if (handler) RunLoop::main().performOnNextTurn([handler, record] { handler(record); });
    }
    if (result) RunLoop::main().performOnNextTurn([result] { result(Value()); });
}

std::vector<FBSSystemService::Relaunch> FBSSystemService::hostRelaunches() {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    return {shared.relaunches.begin(), shared.relaunches.end()};
}

void FBSSystemService::hostSetRelaunchHandler(RelaunchHandler handler) {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.handler = std::move(handler);
}

void FBSSystemService::hostReset() {
    State& shared = state();
    std::lock_guard lock(shared.mutex);
    shared.relaunches.clear();
    shared.handler = nullptr;
}

}  // namespace ovp
