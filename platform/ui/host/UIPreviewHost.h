// UIPreviewHost: what a firm press does, for tests and the web preview. A firm press on a
// view finds the preview registration of the view or its nearest ancestor and, as a device
// with a pressure-sensitive screen does (the main screen's traits say force touch is
// available), asks the registration's delegate for a preview at the point in the source
// view's coordinates; a preview that comes back is the peek: its view is loaded and it
// appears. Then the finger presses harder (the peek disappears and the delegate commits the
// preview: the pop), lifts (the peek disappears and the preview is dropped), or swipes up and
// chooses one of the preview's actions (the peek disappears, then the action's handler runs
// with the preview). One peek at a time. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIPreviewAction;
class UIView;
class UIViewController;
class UIViewControllerPreviewing;

class UIPreviewHost {
public:
    // The preview shown, or nullptr: no registration, no force touch, touches cannot reach
    // the view, the delegate gives none, or a peek is showing already.
    static std::shared_ptr<UIViewController> firmPress(const std::shared_ptr<UIView>& view, CGPoint point);

    static std::shared_ptr<UIViewController> currentPreview();
    static std::shared_ptr<UIViewControllerPreviewing> currentContext();

    // False without a peek.
    static bool pressHarder();
    static bool release();

    // The peek's actions (its previewActionItems, asked once per peek); empty without a peek.
    static std::vector<std::shared_ptr<UIPreviewAction>> previewActions();
    // False when there is no peek or the action is not one of the peek's.
    static bool choosePreviewAction(const std::shared_ptr<UIPreviewAction>& action);
    static bool choosePreviewActionTitled(std::string_view title);

    // Drops a peek without telling anyone (between tests).
    static void reset();
};

}  // namespace ovp
