// UIImpactFeedbackGenerator: the counts and the process-wide record.
#include "platform/ui/media/UIImpactFeedbackGenerator.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace ovp {

namespace {

// Counts impacts on each generator and appends them to one process-wide list guarded by a mutex.
// The list holds at most this many entries, the oldest going first, and is read as a copy.
constexpr size_t kMaxRecorded = 1024;

struct Record {
    std::mutex mutex;
    std::vector<UIImpactFeedbackGenerator::Impact> impacts;
};

Record& record() {
    // Created on first use and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static Record* const instance = new Record();
    return *instance;
}

}  // namespace

OVP_DEFINE_CLASS(UIImpactFeedbackGenerator) {
    builder.method("style", OVP_IMPL(style))
        .method("prepare", OVP_IMPL(prepare))
        .method("impactOccurred", OVP_IMPL(impactOccurred))
        .method("impactOccurredWithIntensity:", OVP_IMPL(impactOccurredWithIntensity))
        .method("initWithStyle:", OVP_IMPL(initWithStyle));
}

std::shared_ptr<UIImpactFeedbackGenerator> UIImpactFeedbackGenerator::initWithStyle(UIImpactFeedbackStyle style) {
    style_ = style;
    return std::static_pointer_cast<UIImpactFeedbackGenerator>(weak_from_this().lock());
}

void UIImpactFeedbackGenerator::impactOccurredWithIntensity(CGFloat intensity) {
    ++impactCount_;
    // Finite values are clamped: 1.7 becomes 1 and -0.2 becomes 0. NaN and the infinities become
    // 1, since clamping NaN would not bring it into range.
    const CGFloat kept = std::isfinite(intensity) ? std::clamp(intensity, 0.0, 1.0) : 1.0;
    std::lock_guard lock(record().mutex);
    auto& impacts = record().impacts;
    // Makes room before adding, so the size never passes kMaxRecorded.
    if (impacts.size() >= kMaxRecorded) impacts.erase(impacts.begin());
    impacts.push_back({style_, kept});
}

std::vector<UIImpactFeedbackGenerator::Impact> UIImpactFeedbackGenerator::recordedImpacts() {
    std::lock_guard lock(record().mutex);
    // The copy is made before the lock is released.
    return record().impacts;
}

void UIImpactFeedbackGenerator::clearRecordedImpacts() {
    std::lock_guard lock(record().mutex);
    record().impacts.clear();
}

}  // namespace ovp
