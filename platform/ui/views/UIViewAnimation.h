// UIViewAnimation: the record of view animations. Nothing moves on screen here: an
// animation's changes apply at once, and each animation is listed with its kind, duration,
// delay, options, spring parameters and the views whose animatable properties (frame,
// bounds, center, transform, alpha, background colour) its block changed, so tests and the
// web preview can read what would have animated. Completions run on the main run loop's next
// turn; a repeating animation runs until its views' layers remove their animations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/WeakRef.h"

namespace ovp {

class UIView;

class UIViewAnimation {
public:
    enum class Kind { Animation, Spring, Transition };

    struct Record {
        uint64_t sequence = 0;
        Kind kind = Kind::Animation;
        double duration = 0;
        double delay = 0;
        uint64_t options = 0;
        double dampingRatio = 0;     // spring animations
        double initialVelocity = 0;  // spring animations
        WeakRef<UIView> transitionView;
        std::vector<WeakRef<UIView>> views;  // views whose animatable properties changed
        bool repeating = false;
        bool running = true;   // false once the completion is due
        bool finished = false; // what the completion was told
    };

    using Completion = std::function<void(bool finished)>;

    // Every animation since the last clear, oldest first.
    static std::vector<Record> records();
    static void clearRecords();
    static size_t count();

    // Runs the block as one animation (or plainly when animations are disabled), then
    // schedules the completion.
    static void run(Record record, const std::function<void()>& animations, const Completion& completion);
    // Called by the animatable setters of UIView: notes the view in the running animation.
    static void noteChange(UIView& view);
    static bool isAnimating();  // inside an animation block

    static bool enabled();
    static void setEnabled(bool enabled);
    // Runs the block with animations disabled (nested calls keep them disabled).
    static void withoutAnimation(const std::function<void()>& actions);

    // Ends the running repeating animations that changed this view.
    static void removeAnimations(const UIView& view);
};

}  // namespace ovp
