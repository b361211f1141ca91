// PreviewForceTouch: firm presses and the haptics they give, in the preview. A bundle whose code
// watches for firm presses with the library's force-touch recogniser says so in its stand-in
// file (`forceTouch` on the selector the recogniser calls, BundleStandIns); the preview then
// attaches one such recogniser to each shown page's table that answers the selector, so a firm
// press (the preview's Alt-click, delivered with rising force) fires it as on the device. The
// side panel lists every haptic tap and vibration the session gave ("haptics" in the screen).
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ovp {
class UINavigationController;
}

namespace ovp::preview {

class PreviewForceTouch {
public:
    // Attaches the recognisers still missing on the stack's pages; answers how many it attached.
    static size_t attach(UINavigationController& navigation, const std::vector<std::string>& selectors);
    // The impacts ({"kind": "impact", "style", "intensity"}) and vibrations ({"kind":
    // "vibration", "sound"}) given so far, impacts first, each list in order.
    static nlohmann::json haptics();
};

}  // namespace ovp::preview
