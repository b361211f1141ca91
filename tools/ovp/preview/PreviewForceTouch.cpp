// PreviewForceTouch: see the header.
#include "tools/ovp/preview/PreviewForceTouch.h"

#include <memory>

#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/media/AudioServices.h"
#include "platform/ui/media/UIImpactFeedbackGenerator.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/tables/UITableView.h"
#include "src/views/ForceTouchGestureRecognizer.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// Medium has no case of its own: it shares the default with any value not listed.
const char* styleName(UIImpactFeedbackStyle style) {
    switch (style) {
        case UIImpactFeedbackStyle::Light: return "light";
        case UIImpactFeedbackStyle::Heavy: return "heavy";
        case UIImpactFeedbackStyle::Soft: return "soft";
        case UIImpactFeedbackStyle::Rigid: return "rigid";
        default: return "medium";
    }
}

// Lets attach be called repeatedly without doubling recognisers. Only the action's name is
// compared, not its target, so a force-touch recogniser that the page's own code put on the table
// counts too.
bool watches(UITableView& table, const std::string& selector) {
    for (const auto& recognizer : table.gestureRecognizers()) {
        auto force = std::dynamic_pointer_cast<ForceTouchGestureRecognizer>(recognizer);
        if (!force) continue;
        for (const auto& [target, action] : force->targets()) {
            if (action == selector) return true;
        }
    }
    return false;
}

}  // namespace

size_t PreviewForceTouch::attach(UINavigationController& navigation, const std::vector<std::string>& selectors) {
    size_t attached = 0;
    if (selectors.empty()) return 0;
    for (const auto& controller : navigation.viewControllers()) {
        auto page = std::dynamic_pointer_cast<PSListController>(controller);
        // viewIfLoaded keeps this from loading a page's view early. A page not loaded yet is
        // skipped and gets its recogniser from a later call.
        auto table = page && page->viewIfLoaded() ? page->table() : nullptr;
        if (!table) continue;
        for (const std::string& selector : selectors) {
            // The table is checked again for each selector, after earlier additions, so a selector
            // listed twice is attached once. With nothing new on the stack, a second call answers
            // 0.
            if (!page->respondsToSelector(selector) || watches(*table, selector)) continue;
            auto recognizer = std::make_shared<ForceTouchGestureRecognizer>();
            recognizer->initWithTarget(page, selector);
            table->addGestureRecognizer(recognizer);
            ++attached;
        }
    }
    return attached;
}

json PreviewForceTouch::haptics() {
    json list = json::array();
    // Impacts and sounds come from two separate records, so the list does not show whether an
    // impact came before or after a vibration.
    for (const auto& impact : UIImpactFeedbackGenerator::recordedImpacts()) {
        list.push_back({{"kind", "impact"}, {"style", styleName(impact.style)}, {"intensity", impact.intensity}});
    }
    for (const SystemSoundID sound : AudioServices::playedSounds()) {
        list.push_back({{"kind", "vibration"}, {"sound", sound}});
    }
    return list;
}

}  // namespace ovp::preview
