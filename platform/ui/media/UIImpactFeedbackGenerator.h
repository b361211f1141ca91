// UIImpactFeedbackGenerator: the haptic tap. Nothing vibrates; every prepare and impact is
// counted on the generator and every impact is recorded process-wide (style and intensity)
// for tests and the web preview.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

enum class UIImpactFeedbackStyle : int64_t { Light = 0, Medium = 1, Heavy = 2, Soft = 3, Rigid = 4 };

class UIImpactFeedbackGenerator : public Object {
    OVP_CLASS(UIImpactFeedbackGenerator, Object)
public:
    struct Impact {
        UIImpactFeedbackStyle style;
        CGFloat intensity;
        bool operator==(const Impact&) const = default;
    };

    // init gives the medium style, as on the platform.
    UIImpactFeedbackGenerator() = default;
    explicit UIImpactFeedbackGenerator(UIImpactFeedbackStyle style) : style_(style) {}
    // initWithStyle:, for a generator made by name. Returns the generator.
    std::shared_ptr<UIImpactFeedbackGenerator> initWithStyle(UIImpactFeedbackStyle style);

    UIImpactFeedbackStyle style() const { return style_; }
    void prepare() { ++prepareCount_; }
    void impactOccurred() { impactOccurredWithIntensity(1); }
    // The intensity is kept within 0 to 1.
    void impactOccurredWithIntensity(CGFloat intensity);

    size_t prepareCount() const { return prepareCount_; }
    size_t impactCount() const { return impactCount_; }

    // Every impact of the process, in order; cleared by clearRecordedImpacts.
    static std::vector<Impact> recordedImpacts();
    static void clearRecordedImpacts();

private:
    UIImpactFeedbackStyle style_ = UIImpactFeedbackStyle::Medium;
    size_t prepareCount_ = 0;
    size_t impactCount_ = 0;
};

}  // namespace ovp
