// UIPreviewHost: the one peek and its three endings.
#include "platform/ui/host/UIPreviewHost.h"

#include <algorithm>
#include <optional>

#include "platform/ui/navigation/UIPreviewAction.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/navigation/UIViewControllerPreviewing.h"
#include "platform/ui/navigation/UIViewControllerPreviews.h"

namespace ovp {

namespace {

// Holds the single peek and moves it through its life. firmPress fills it after the checks and the
// delegate's answer; pressHarder, release and choosePreviewAction each empty it through endPeek,
// which also makes the preview disappear. A non-null preview is what marks a peek as showing, and
// context and actions belong to that same peek.
struct Peek {
    std::shared_ptr<UIViewController> preview;
    std::shared_ptr<UIViewControllerPreviewing> context;
    std::optional<std::vector<std::shared_ptr<UIPreviewAction>>> actions;
};

// Allocated once and never destroyed, so no controller is released during process exit, when other
// static objects may already be gone.
Peek& peek() {
    static Peek* const current = new Peek();
    return *current;
}

bool forceTouchAvailable() {
    auto screen = UIScreen::mainScreen();
    // A missing screen or missing traits counts as no force touch.
    auto traits = screen ? screen->traitCollection() : nullptr;
    return traits && traits->forceTouchCapability() == UIForceTouchCapability::Available;
}

// Ends the peek and answers what was previewed.
std::shared_ptr<UIViewController> endPeek() {
    std::shared_ptr<UIViewController> preview = std::move(peek().preview);
    // Emptied before the appearance callbacks run, so code called from them already finds no peek
    // and can start another.
    peek() = Peek();
    if (preview) {
        preview->beginAppearanceTransition(false, true);
        preview->endAppearanceTransition();
    }
    return preview;
}

}  // namespace

std::shared_ptr<UIViewController> UIPreviewHost::firmPress(const std::shared_ptr<UIView>& view, CGPoint point) {
    if (peek().preview || !view || !view->canReceiveTouches() || !forceTouchAvailable()) return nullptr;
    std::shared_ptr<UIViewControllerPreviewing> context = UIViewControllerPreviews::registrationForView(view);
    if (!context) return nullptr;
    auto source = context->sourceView();
    // The registration may belong to an ancestor of the touched view: (5, 5) in a subview placed
    // at (0, 100) of the source becomes (5, 105). Without a source view the point is passed
    // unchanged.
    const CGPoint location = source ? source->convertPointFromView(point, view) : point;
    std::shared_ptr<UIViewController> preview = UIViewControllerPreviews::viewControllerForLocation(*context, location);
    if (!preview) return nullptr;
    // Stored before the view loads and appears, so callbacks can find it through currentPreview
    // and a nested firmPress is refused.
    peek() = Peek{preview, context, std::nullopt};
    preview->loadViewIfNeeded();
    preview->beginAppearanceTransition(true, true);
    preview->endAppearanceTransition();
    return preview;
}

std::shared_ptr<UIViewController> UIPreviewHost::currentPreview() { return peek().preview; }

std::shared_ptr<UIViewControllerPreviewing> UIPreviewHost::currentContext() { return peek().context; }

bool UIPreviewHost::pressHarder() {
    if (!peek().preview) return false;
    // Copied first because endPeek clears the context that the commit needs.
    std::shared_ptr<UIViewControllerPreviewing> context = peek().context;
    std::shared_ptr<UIViewController> preview = endPeek();
    if (context) UIViewControllerPreviews::commitViewController(*context, preview);
    return true;
}

bool UIPreviewHost::release() {
    if (!peek().preview) return false;
    endPeek();
    return true;
}

std::vector<std::shared_ptr<UIPreviewAction>> UIPreviewHost::previewActions() {
    if (!peek().preview) return {};
    // An unset list means not asked yet, while an empty one means the preview has no actions.
    // Keeping the list also keeps the same action objects, which choosePreviewAction compares by
    // pointer.
    if (!peek().actions) peek().actions = UIViewControllerPreviews::previewActionItems(*peek().preview);
    return *peek().actions;
}

bool UIPreviewHost::choosePreviewAction(const std::shared_ptr<UIPreviewAction>& action) {
    if (!action) return false;
    // Fetched while the peek still exists; after endPeek the list would be empty.
    const auto actions = previewActions();
    if (std::find(actions.begin(), actions.end(), action) == actions.end()) return false;
    std::shared_ptr<UIViewController> preview = endPeek();
    action->runHandler(preview);
    return true;
}

bool UIPreviewHost::choosePreviewActionTitled(std::string_view title) {
    // Iterates over a returned copy, so the action stays alive when choosing it clears the peek.
    // With duplicate titles the first one is chosen.
    for (const auto& action : previewActions()) {
        if (action->title() == title) return choosePreviewAction(action);
    }
    return false;
}

void UIPreviewHost::reset() { peek() = Peek(); }

}  // namespace ovp
