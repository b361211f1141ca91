// PreviewImagePage: the image page (OvPImagePreviewController) in the preview: its picture and
// where the interactive image view stands (size, centre, transform, its resting centre) in the
// screen JSON ("imagePage"), and the mouse's gestures on it as touches on the view, so that its
// own pinch, rotation and pan recognisers move it and spring it back.
//
// Event "imageGesture" {phase, fingers, x, y, scale, rotation}:
//   phase "begin"   fingers (1: a drag, 2: a pinch and turn) touch down on the view's middle
//   phase "move"    one finger moves by (x, y) points from where it came down; two fingers are
//                   `scale` times as far apart as at first, their line turned by `rotation`
//                   radians (clockwise positive)
//   phase "end"     the fingers lift (the view glides back to rest); "cancel": the touches are
//                   taken away
// The fingers stay down between events; a new "begin", another page or the page going away
// ends the old touches (cancelled).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/ovp/preview/PreviewEvents.h"

namespace ovp {
class UINavigationController;
}

namespace ovp::preview {

class PreviewImages;

class PreviewImagePage {
public:
    // Distance of a pinch's two fingers as they come down, in points.
    static constexpr double kFingerDistance = 120;
    // Largest move, scale and turn taken from one event.
    static constexpr double kMaximumTranslation = 10000;
    static constexpr double kMaximumScale = 20;

    static bool handles(const std::string& type) { return type == "imageGesture"; }
    static EventResult apply(UINavigationController& navigation, const nlohmann::json& event);
    // The shown image page, null when none is shown.
    static nlohmann::json describe(UINavigationController& navigation, PreviewImages& images);
    // Lets go of held touches (a new session, a rebuilt page).
    static void releaseTouches();
};

}  // namespace ovp::preview
