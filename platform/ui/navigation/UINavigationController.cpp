// UINavigationController: the stack, the transitions and the item stack of the bar.
#include "platform/ui/navigation/UINavigationController.h"

#include <algorithm>

#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

namespace {
// Transitions remembered; older ones are dropped.
constexpr size_t kMaximumTransitions = 1000;
}  // namespace

// Runs a stack of child controllers of which only the top one is shown, below the bar. Each change
// follows one path: adopt newcomers, update stack_, rebuild the bar's items, move views and
// appearance in transition(), then release those that left or tell newcomers that they have
// arrived, and record the change. Because stack_ changes before transition(), callbacks that ask
// for the top controller already get the new one. The stack may be filled before the view exists;
// loadView() then installs whatever is on top.
OVP_DEFINE_CLASS(UINavigationController) {
    builder.method("initWithRootViewController:", OVP_IMPL(initWithRootViewController))
        .property("viewControllers", OVP_IMPL(viewControllers),
                  [](UINavigationController& self,
                     const std::vector<std::shared_ptr<UIViewController>>& controllers) {
                      // A property setter carries a single value, so the lambda leaves the
                      // animated argument at its default.
                      self.setViewControllers(controllers);
                  })
        .method("pushViewController:animated:", OVP_IMPL(pushViewController))
        .method("popViewControllerAnimated:", OVP_IMPL(popViewControllerAnimated))
        .method("popToRootViewControllerAnimated:", OVP_IMPL(popToRootViewControllerAnimated))
        .method("popToViewController:animated:", OVP_IMPL(popToViewController))
        .method("topViewController", OVP_IMPL(topViewController))
        .method("visibleViewController", OVP_IMPL(visibleViewController))
        .method("navigationBar", OVP_IMPL(navigationBar))
        .method("isNavigationBarHidden", OVP_IMPL(isNavigationBarHidden))
        .method("setNavigationBarHidden:animated:", OVP_IMPL(setNavigationBarHidden));
}

// The bar exists from construction, since pushes and setNavigationBarHidden() use it before the
// view is loaded.
UINavigationController::UINavigationController() : navigationBar_(UIView::make<UINavigationBar>()) {}

// Needs an object already owned by a shared_ptr, because both the push and the return value call
// shared_from_this(). A null root is ignored by the push and leaves the stack empty.
std::shared_ptr<UINavigationController> UINavigationController::initWithRootViewController(
    const std::shared_ptr<UIViewController>& root) {
    init();
    pushViewController(root, false);
    return std::static_pointer_cast<UINavigationController>(shared_from_this());
}

void UINavigationController::loadView() {
    auto view = UIView::make(UIScreen::mainScreen()->bounds());
    view->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    // The bar goes in before the top controller's view, because install() places that view
    // directly below it.
    view->addSubview(navigationBar_);
    // Must precede install(), which does nothing while the view is not loaded.
    setView(view);
    navigationBar_->setFrame({0, 0, view->bounds().size.width, UINavigationBar::kHeight});
    navigationBar_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth);
    navigationBar_->setHidden(navigationBarHidden_);
    if (auto top = topViewController()) install(top);
}

void UINavigationController::viewDidLayoutSubviews() {
    // Uses viewIfLoaded() so that a layout pass does not force the top controller to load its
    // view.
    if (auto top = topViewController(); top && top->isViewLoaded()) top->viewIfLoaded()->setFrame(contentFrame());
}

CGRect UINavigationController::contentFrame() {
    const CGRect bounds = view()->bounds();
    // With bounds of 320 x 480 the content is {0, 44, 320, 436} under a visible bar and {0, 0,
    // 320, 480} when the bar is hidden.
    const CGFloat top = navigationBarHidden_ ? 0 : UINavigationBar::kHeight;
    return {0, top, bounds.size.width, bounds.size.height - top};
}

// Covered controllers are left out, so appearance changes of the container reach only the top one.
std::vector<std::shared_ptr<UIViewController>> UINavigationController::childViewControllersForAppearance() const {
    if (auto top = topViewController()) return {top};
    return {};
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    (void)animated;
    navigationBarHidden_ = hidden;
    navigationBar_->setHidden(hidden);
    // The content area has changed by the bar's height; the layout pass ends in
    // viewDidLayoutSubviews(), which resizes the top view.
    if (isViewLoaded()) viewIfLoaded()->setNeedsLayout();
}

void UINavigationController::adopt(const std::shared_ptr<UIViewController>& controller) {
    addChildViewController(controller);  // tells the child willMoveToParentViewController:
}

void UINavigationController::release(const std::shared_ptr<UIViewController>& controller) {
    // Removal mirrors adoption: the child is told first, while it still has its parent. The view
    // is taken out only if it still sits in this container, so one that has been moved elsewhere
    // stays where it is.
    controller->willMoveToParentViewController(nullptr);
    if (auto view = controller->viewIfLoaded(); view && view->superview() == viewIfLoaded()) view->removeFromSuperview();
    controller->removeFromParentViewController();
}

void UINavigationController::install(const std::shared_ptr<UIViewController>& controller) {
    if (!isViewLoaded()) return;  // loadView installs the top controller
    auto view = controller->view();
    view->setFrame(contentFrame());
    viewIfLoaded()->insertSubviewBelow(view, navigationBar_);
}

// Swaps the shown controller and brackets the change with appearance calls. Either side may be
// null: a first push has no outgoing controller, and setting an empty stack has no incoming one.
// While the container is off screen only the views move and no appearance calls are sent.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& outgoing,
                                        const std::shared_ptr<UIViewController>& incoming, bool animated) {
    // Counts a container that is still appearing as on screen, so a push made during its own
    // appearance still starts the child's transition.
    const bool onScreen = isAppeared() || appearanceState() == AppearanceState::Appearing;
    // Views load when they are shown: with the navigation controller's own view.
    if (incoming && (isViewLoaded() || onScreen)) incoming->loadViewIfNeeded();
    // Both begin calls come before the views change and both end calls after, so each child sees
    // its view move inside the bracket. The outgoing side goes first in each pair.
    if (onScreen && outgoing) outgoing->beginAppearanceTransition(false, animated);
    if (onScreen && incoming) incoming->beginAppearanceTransition(true, animated);
    if (incoming) install(incoming);
    if (outgoing && outgoing != incoming) {
        // The outgoing view leaves only after the incoming one is in place. Its controller keeps
        // the view loaded, ready for a later pop.
        if (auto view = outgoing->viewIfLoaded(); view && view->superview() == viewIfLoaded()) {
            view->removeFromSuperview();
        }
    }
    // Lays out now, so the incoming view has its final geometry before its appearance is
    // completed.
    if (incoming && incoming->isViewLoaded() && isViewLoaded()) incoming->viewIfLoaded()->layoutIfNeeded();
    if (onScreen && outgoing) outgoing->endAppearanceTransition();
    // A navigation controller that is itself appearing finishes the incoming one with itself.
    if (isAppeared() && incoming) incoming->endAppearanceTransition();
}

void UINavigationController::remember(Transition transition) {
    transitions_.push_back(std::move(transition));
    // The record after the thousandth pushes out the oldest, so the list never grows past the
    // limit.
    if (transitions_.size() > kMaximumTransitions) transitions_.erase(transitions_.begin());
}

void UINavigationController::syncItems() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    // Rebuilding from the whole stack keeps item order equal to controller order, whichever
    // operation changed it.
    for (const auto& controller : stack_) items.push_back(controller->navigationItem());
    navigationBar_->setItems(std::move(items));
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    // Ignores null, the container itself, a controller held by another parent and one already on
    // the stack; none of these leaves a record or changes the bar.
    if (!controller || controller.get() == this || controller->parentViewController() ||
        std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        return;
    }
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    auto outgoing = topViewController();
    adopt(controller);
    stack_.push_back(controller);
    syncItems();
    transition(outgoing, controller, animated);
    // Completes the move that adopt() announced, once the view is in place.
    controller->didMoveToParentViewController(self);
    remember({Transition::Kind::Push, animated, outgoing, controller});
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root cannot be popped: a stack of one is left alone and nullptr is returned.
    if (stack_.size() < 2) return nullptr;
    auto popped = popToViewController(stack_[stack_.size() - 2], animated);
    // Going to the controller just below the top removes exactly one, so the front of the list is
    // the popped controller.
    return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    auto found = std::find(stack_.begin(), stack_.end(), controller);
    // Nothing to do when the target is not on the stack or is already on top; no transition is
    // recorded.
    if (found == stack_.end() || found + 1 == stack_.end()) return {};
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    // Copied before the erase, in stack order. With {A, B, C, D} and target B this gives {C, D}: D
    // is the outgoing controller, and C takes no part in the transition and is only released.
    std::vector<std::shared_ptr<UIViewController>> popped(found + 1, stack_.end());
    auto outgoing = popped.back();
    stack_.erase(found + 1, stack_.end());
    syncItems();
    transition(outgoing, controller, animated);
    // Released after the transition, so the outgoing controller still has its parent during its
    // appearance calls.
    for (const auto& gone : popped) release(gone);
    remember({Transition::Kind::Pop, animated, outgoing, controller});
    return popped;
}

// Sorts controllers into leaving, arriving and staying by comparing the old and new lists. From
// {A, B, C} to {A, D}, B and C leave, D arrives and A gets no containment calls; the transition
// runs from C to D.
void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    std::erase(controllers, nullptr);
    auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
    auto outgoing = topViewController();
    auto incoming = controllers.empty() ? nullptr : controllers.back();
    std::vector<std::shared_ptr<UIViewController>> leaving;
    for (const auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) leaving.push_back(old);
    }
    std::vector<std::shared_ptr<UIViewController>> arriving;
    for (const auto& fresh : controllers) {
        if (std::find(stack_.begin(), stack_.end(), fresh) == stack_.end()) {
            if (fresh->parentViewController()) continue;  // held by another container
            adopt(fresh);
            arriving.push_back(fresh);
        }
    }
    // Depends on the adoptions above: newcomers now have this container as parent, as do those
    // that stay, so what goes is just what another container holds.
    std::erase_if(controllers, [&](const std::shared_ptr<UIViewController>& fresh) {
        return fresh->parentViewController().get() != this;
    });
    stack_ = std::move(controllers);
    syncItems();
    // If the top stays the same, as from {A, B, C} to {C}, its view and appearance are left
    // undisturbed while A and B are still released below.
    if (outgoing != incoming) transition(outgoing, incoming, animated);
    for (const auto& gone : leaving) release(gone);
    for (const auto& fresh : arriving) fresh->didMoveToParentViewController(self);
    remember({Transition::Kind::Replace, animated, outgoing, incoming});
}

}  // namespace ovp
