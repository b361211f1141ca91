// OvPPreviewSupport: what the preview pages share. Every preview page works through the list
// page that shows its row (its parent controller): the row's value and default, resetting and
// reloading the row on the next turn of the run loop, and the colour editor of the outside
// colour component when the row's target has one. Gradient strings are read with the colour
// component's reader when it is present, else piece by piece with the colour string reader.
//
// Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UIPreviewAction.h"

namespace ovp {

class OvPPreviewSupport {
public:
    static std::shared_ptr<PSListController> parentList(const PSViewController& page);
    // The row's stored value in the parent's settings, else its default, as text; nullopt when
    // there is none (a number becomes its text).
    static std::optional<std::string> valueText(const PSViewController& page);
    // Runs on the next turn of the main run loop, if the page is still there.
    static void onNextTurn(const PSViewController& page, std::function<void(PSViewController&)> step);
    static void resetRowLater(const PSViewController& page);
    // The colour editor of the row's target, else the parent pushes the page itself.
    static void launchColorPicker(PSViewController& page);
    // The pasteboard text as the row's value, then the row reloads. The pasteboard is read (and
    // checked with `usable`) when the action runs: it may have changed since it was offered.
    static void setFromClipboard(PSViewController& page, const std::function<bool(const std::string&)>& usable);
    // The colours of a gradient string; empty when it is no gradient.
    static std::vector<std::shared_ptr<UIColor>> gradientColors(const std::string& text);
    // Colours as a gradient string: eight digits each, alpha first, joined by ",".
    static std::string gradientString(const std::vector<std::shared_ptr<UIColor>>& colors);
    static std::shared_ptr<UIPreviewAction> action(std::string title, UIPreviewActionStyle style,
                                                   std::function<void()> run);
};

}  // namespace ovp
