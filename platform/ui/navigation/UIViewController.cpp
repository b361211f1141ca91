// UIViewController: view loading, containment, presentation and the appearance transitions.
#include "platform/ui/navigation/UIViewController.h"

#include <algorithm>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/navigation/UIPopoverPresentationController.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/app/UITraitCollection.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/views/UIWindow.h"

namespace ovp {

namespace {

// Guard for walks up the parent and presentation chains.
constexpr int kMaximumChain = 10000;

// Runs a controller's life: loading its view on demand, linking it to parents and children,
// presenting and dismissing, and delivering appearance callbacks. Presentation always acts on the
// topmost parent, so a child and its container share one presented controller. A transition is a
// begin and end pair driven by appearanceState_, and each half passes on to the children whose
// views are inside this view. Completions wait for the next turn of the main run loop, so they run
// after the presenting or dismissing call has finished its state changes.
void completeLater(const UIViewController::Completion& completion) {
    if (completion) RunLoop::main().performOnNextTurn(completion);
}

// Styles that cover the presenter on a phone (sheets and popovers adapt to full screen
// there), so the presenter disappears while the presented controller shows.
bool hidesPresenter(UIModalPresentationStyle style) {
    // The four listed styles leave the presenter's appearance alone; any other style, including
    // one added later, counts as covering it.
    switch (style) {
        case UIModalPresentationStyle::OverFullScreen:
        case UIModalPresentationStyle::OverCurrentContext:
        case UIModalPresentationStyle::Custom:
        case UIModalPresentationStyle::None: return false;
        default: return true;
    }
}

std::shared_ptr<UIViewController> topOfParents(const UIViewController& controller) {
    // The walk needs a shared reference to start from; a controller that no shared_ptr owns gives
    // nullptr, which callers must handle.
    auto current = std::static_pointer_cast<UIViewController>(
        std::const_pointer_cast<Object>(controller.weak_from_this().lock()));
    for (int step = 0; current && step < kMaximumChain; ++step) {
        auto parent = current->parentViewController();
        if (!parent) break;
        current = parent;
    }
    return current;
}

}  // namespace

// Lambdas stand in where the C++ method takes more arguments than the binding passes on, such as
// setEditing: which supplies false for the animated flag.
OVP_DEFINE_CLASS(UIViewController) {
    builder.method("init", OVP_IMPL(init))
        .property("view", OVP_IMPL(view), OVP_IMPL(setView))
        .method("isViewLoaded", OVP_IMPL(isViewLoaded))
        .method("loadViewIfNeeded", OVP_IMPL(loadViewIfNeeded))
        .method("loadView", OVP_IMPL(loadView))
        .method("viewDidLoad", OVP_IMPL(viewDidLoad))
        .method("viewWillAppear:", OVP_IMPL(viewWillAppear))
        .method("viewDidAppear:", OVP_IMPL(viewDidAppear))
        .method("viewWillDisappear:", OVP_IMPL(viewWillDisappear))
        .method("viewDidDisappear:", OVP_IMPL(viewDidDisappear))
        .method("viewWillLayoutSubviews", OVP_IMPL(viewWillLayoutSubviews))
        .method("viewDidLayoutSubviews", OVP_IMPL(viewDidLayoutSubviews))
        .property("title", OVP_IMPL(title), OVP_IMPL(setTitle))
        .method("navigationItem", OVP_IMPL(navigationItem))
        .method("navigationController", OVP_IMPL(navigationController))
        .method("parentViewController", OVP_IMPL(parentViewController))
        .method("childViewControllers", OVP_IMPL(childViewControllers))
        .method("addChildViewController:", OVP_IMPL(addChildViewController))
        .method("removeFromParentViewController", OVP_IMPL(removeFromParentViewController))
        .method("willMoveToParentViewController:", OVP_IMPL(willMoveToParentViewController))
        .method("didMoveToParentViewController:", OVP_IMPL(didMoveToParentViewController))
        .method("presentingViewController", OVP_IMPL(presentingViewController))
        .method("presentedViewController", OVP_IMPL(presentedViewController))
        .method("presentViewController:animated:completion:",
                [](UIViewController& self, const std::shared_ptr<UIViewController>& controller, bool animated) {
                    self.presentViewController(controller, animated);
                })
        .method("dismissViewControllerAnimated:completion:",
                [](UIViewController& self, bool animated) { self.dismissViewControllerAnimated(animated); })
        .property("modalPresentationStyle", OVP_IMPL(modalPresentationStyle), OVP_IMPL(setModalPresentationStyle))
        .property("preferredContentSize", OVP_IMPL(preferredContentSize), OVP_IMPL(setPreferredContentSize))
        .method("popoverPresentationController", OVP_IMPL(popoverPresentationController))
        .method("traitCollection", OVP_IMPL(traitCollection))
        .method("traitCollectionDidChange:", OVP_IMPL(traitCollectionDidChange))
        .method("isEditing", OVP_IMPL(isEditing))
        .method("setEditing:animated:", OVP_IMPL(setEditing))
        .method("setEditing:", [](UIViewController& self, bool editing) { self.setEditing(editing, false); })
        .method("editButtonItem", OVP_IMPL(editButtonItem));
}

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    // The view and the children may be held elsewhere and outlive this controller, so their links
    // back to it are cleared here.
    if (view_) view_->viewController_.reset();
    for (const auto& child : children_) child->parent_.reset();
}

std::shared_ptr<UIViewController> UIViewController::init() {
    return std::static_pointer_cast<UIViewController>(shared_from_this());
}

std::shared_ptr<UIView> UIViewController::view() {
    // loadingView_ stops recursion: a loadView override that calls view() gets the current view_,
    // possibly nullptr, instead of starting a second load.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // The qualified name bypasses the override and calls the base version, so viewDidLoad
        // finds a view in place.
        if (!view_) UIViewController::loadView();  // an override that set no view
        loadingView_ = false;
        // Runs after view_ is set and the flag is cleared, so viewDidLoad can call view() freely
        // without loading again.
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view) {
    // Setting the same view again must stop here, or the steps below would unlink and relink it
    // and apply the appearance twice.
    if (view_ == view) return;
    if (view_) view_->viewController_.reset();
    view_ = view;
    // With nullptr the controller is left unloaded, so the next view() call loads a new view and
    // runs viewDidLoad again.
    if (!view_) return;
    // A view belongs to one controller at a time; taking it from another clears that controller's
    // view_, which would otherwise still point at a view it no longer owns.
    if (auto previous = view_->owningViewController(); previous && previous.get() != this) previous->view_.reset();
    view_->viewController_ = std::static_pointer_cast<UIViewController>(shared_from_this());
    UIAppearance::applyToHierarchy(*view_);
}

void UIViewController::loadView() {
    // Starts at the size of the main screen; the flexible width and height let it follow its
    // superview from then on.
    auto view = UIView::make(UIScreen::mainScreen()->bounds());
    view->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    setView(view);
}

void UIViewController::setTitle(const std::optional<std::string>& title) {
    title_ = title;
    // Overwrites any title set directly on the item. title_ is stored first, so an item created by
    // this very call already starts with the new title.
    navigationItem()->setTitle(title);
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() const {
    // Created on first request even though the method is const, and kept, so callers keep changing
    // the same item.
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
    return navigationItem_;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    // Adding nullptr, itself or a child it already has does nothing, so children_ holds no
    // duplicate and no willMove callback is sent.
    if (!child || child.get() == this || child->parentViewController().get() == this) return;
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController()) {
        if (ancestor == child) return;  // no cycles
    }
    // A child has one parent at most. Leaving the old one sends
    // didMoveToParentViewController(nullptr) before the willMove call for the new one.
    if (child->parentViewController()) child->removeFromParentViewController();
    // Called while parent_ is still empty, so the child can't find the new parent through
    // parentViewController() yet. The matching didMove call is not made here; it is left to the
    // container.
    child->willMoveToParentViewController(std::static_pointer_cast<UIViewController>(shared_from_this()));
    children_.push_back(child);
    child->parent_ = std::static_pointer_cast<UIViewController>(shared_from_this());
}

void UIViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // Erasing from children_ may drop the last reference to this controller; the local one keeps
    // it alive through the callback.
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    std::erase(parent->children_, self);
    // Cleared before the callback, so parentViewController() is already nullptr inside it.
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not report itself; with
    // nested ones the nearest is returned.
    auto current = parentViewController();
    for (int step = 0; current && step < kMaximumChain; ++step) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(current)) return navigation;
        current = current->parentViewController();
    }
    return nullptr;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             const Completion& completion) {
    // A controller that is already presented or sits in a container is refused, as it would
    // otherwise be shown from two places. A refused call returns without scheduling the
    // completion.
    if (!controller || controller.get() == this || controller->presentingViewController() ||
        controller->parentViewController()) {
        return;
    }
    // Presentation moves up to the outermost container: when C is in navigation controller N, C
    // presenting P stores P in N.
    auto presenter = topOfParents(*this);
    if (!presenter || presenter->presented_ || controller == presenter) return;  // already presenting
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    // The view must exist before the code below uses viewIfLoaded() without a null check.
    controller->loadViewIfNeeded();
    const bool hides = hidesPresenter(controller->modalPresentationStyle_);
    controller->presentationHidPresenter_ = false;
    // Off screen, only the links are made: no callbacks are sent and no view is added to a window.
    if (presenter->isAppeared()) {
        // Remembered from the moment of presentation, so dismissal reverses what really happened
        // even if modalPresentationStyle changes meanwhile.
        controller->presentationHidPresenter_ = hides;
        // For a covering style the callbacks run in this order: presenter will disappear,
        // controller will appear, controller did appear, presenter did disappear.
        if (hides) presenter->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
        if (auto window = presenter->viewIfLoaded() ? presenter->viewIfLoaded()->window() : nullptr) {
            controller->viewIfLoaded()->setFrame(window->bounds());
            window->addSubview(controller->viewIfLoaded());
        }
        // Layout is finished before viewDidAppear, so that callback sees final frames.
        controller->viewIfLoaded()->layoutIfNeeded();
        controller->endAppearanceTransition();
        if (hides) presenter->endAppearanceTransition();
    }
    completeLater(completion);
}

void UIViewController::dismissViewControllerAnimated(bool animated, const Completion& completion) {
    auto root = topOfParents(*this);
    if (!root) return;
    std::shared_ptr<UIViewController> presenter;
    // What the top container presents goes first; only if it presents nothing is it dismissed
    // itself. With A presenting B and B presenting C, a call on B removes C and keeps B, while a
    // call on C removes C through its presenter B.
    if (root->presented_) {
        presenter = root;
    } else if (auto presenting = root->presenting_.lock()) {
        presenter = presenting;
    }
    if (!presenter) {
        // With nothing to dismiss, the completion is still scheduled.
        completeLater(completion);
        return;
    }
    dismissPresented(presenter, animated);
    completeLater(completion);
}

void UIViewController::dismissPresented(const std::shared_ptr<UIViewController>& presenter, bool animated) {
    // This local reference keeps the controller alive after presented_ is reset, until its last
    // callback has run.
    auto dismissed = presenter->presented_;
    if (!dismissed) return;
    // What the dismissed controller presents goes first, without its own animation.
    if (dismissed->presented_) dismissPresented(dismissed, false);
    // Read after the nested dismissal on purpose. If C covered B, B was in the disappeared state
    // until C left; the nested call brings it back to appeared, so B still gets its own disappear
    // callbacks.
    const bool wasShown = dismissed->isAppeared();
    const bool revealsPresenter = dismissed->presentationHidPresenter_;
    if (wasShown) dismissed->beginAppearanceTransition(false, animated);
    if (revealsPresenter) presenter->beginAppearanceTransition(true, animated);
    // Only a view placed directly in a window, as presentViewController does, is taken out; one
    // that sits in another view stays there.
    if (auto view = dismissed->viewIfLoaded(); view && std::dynamic_pointer_cast<UIWindow>(view->superview())) {
        view->removeFromSuperview();
    }
    // Both links are cleared before the did callbacks, so viewDidAppear of the presenter can
    // already present something else.
    presenter->presented_.reset();
    dismissed->presenting_.reset();
    dismissed->presentationHidPresenter_ = false;
    if (revealsPresenter) {
        if (auto view = presenter->viewIfLoaded()) view->layoutIfNeeded();
        presenter->endAppearanceTransition();
    }
    if (wasShown) dismissed->endAppearanceTransition();
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    const UIViewController* current = this;
    for (int step = 0; current && step < kMaximumChain; ++step) {
        // Checks each parent in turn, so a child inside a presented container reports the
        // container's presenter.
        if (auto presenting = current->presenting_.lock()) return presenting;
        current = current->parentViewController().get();
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    auto root = topOfParents(*this);
    return root ? root->presented_ : presented_;
}

std::shared_ptr<UIPopoverPresentationController> UIViewController::popoverPresentationController() {
    if (!popover_) popover_ = std::make_shared<UIPopoverPresentationController>();
    return popover_;
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());  // callbacks may drop it
    if (isAppearing) {
        // Repeating a begin in the same direction has no effect. The opposite direction is
        // accepted midway: a controller that is appearing can get viewWillDisappear without having
        // had viewDidAppear.
        if (appearanceState_ == AppearanceState::Appeared || appearanceState_ == AppearanceState::Appearing) return;
        // View and first traits come before viewWillAppear, so that callback can rely on both.
        loadViewIfNeeded();
        deliverTraitsIfFirst();
        appearanceState_ = AppearanceState::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearanceState_ == AppearanceState::Disappeared || appearanceState_ == AppearanceState::Disappearing) {
            return;
        }
        appearanceState_ = AppearanceState::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // The children are gathered after this controller's own callback, so one whose view was added
    // in viewWillAppear is included.
    for (const auto& child : childViewControllersForAppearance()) child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition() {
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    if (appearanceState_ == AppearanceState::Appearing) {
        // The state moves on before the callback, so a transition started from inside
        // viewDidAppear works from the finished state.
        appearanceState_ = AppearanceState::Appeared;
        // Uses the animated flag saved at begin, so both halves of a transition report the same
        // value.
        viewDidAppear(appearanceAnimated_);
    } else if (appearanceState_ == AppearanceState::Disappearing) {
        appearanceState_ = AppearanceState::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        // An end without a matching begin stops here and does not reach the children.
        return;
    }
    for (const auto& child : childViewControllersForAppearance()) child->endAppearanceTransition();
}

std::vector<std::shared_ptr<UIViewController>> UIViewController::childViewControllersForAppearance() const {
    std::vector<std::shared_ptr<UIViewController>> shown;
    // viewIfLoaded() is used below for the same reason as this check: asking which children show
    // must not load a view.
    if (!view_) return shown;
    for (const auto& child : children_) {
        // A child that was added but whose view lies outside this controller's view gets no
        // callbacks from here.
        if (auto childView = child->viewIfLoaded(); childView && childView->isDescendantOfView(view_.get())) {
            shown.push_back(child);
        }
    }
    return shown;
}

std::shared_ptr<UITraitCollection> UIViewController::traitCollection() const {
    return UIScreen::mainScreen()->traitCollection();
}

void UIViewController::traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previousTraitCollection) {
    OVP_REPLACEABLE(void, "traitCollectionDidChange:", previousTraitCollection);
}

void UIViewController::deliverTraitsIfFirst() {
    if (traitsDelivered_) return;
    // Set before the call, so the first delivery happens once per controller even if the callback
    // leads back here. The nullptr tells the callback that there were no earlier traits.
    traitsDelivered_ = true;
    traitCollectionDidChange(nullptr);
}

void UIViewController::setEditing(bool editing, bool animated) {
    (void)animated;
    editing_ = editing;
    // The button is not created just to be updated; editButtonItem() reads editing_ when it makes
    // one, so either order ends with the right title and style.
    if (editButtonItem_) {
        editButtonItem_->setTitle(editing ? "Done" : "Edit");
        editButtonItem_->setStyle(editing ? UIBarButtonItemStyle::Done : UIBarButtonItemStyle::Plain);
    }
}

std::shared_ptr<UIBarButtonItem> UIViewController::editButtonItem() {
    if (!editButtonItem_) {
        editButtonItem_ = UIBarButtonItem::itemWithTitle(editing_ ? "Done" : "Edit",
                                                         editing_ ? UIBarButtonItemStyle::Done
                                                                  : UIBarButtonItemStyle::Plain,
                                                         nullptr, "");
        // The controller holds the item and the item holds the callback, so a strong reference
        // here would form a cycle and keep both alive.
        WeakRef<UIViewController> weakSelf = std::static_pointer_cast<UIViewController>(shared_from_this());
        editButtonItem_->addCallback([weakSelf](UIBarButtonItem&) {
            if (auto self = weakSelf.lock()) self->setEditing(!self->isEditing(), true);
        });
    }
    return editButtonItem_;
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
    // Events go to the view's superview first, then to the presenter, and to the parent last;
    // viewIfLoaded semantics hold, as view_ is read without loading it.
    if (view_) {
        if (auto superview = view_->superview()) return superview;
    }
    if (auto presenting = presenting_.lock()) return presenting;
    return parentViewController();
}

void UIViewController::forEachController(const std::function<void(UIViewController&)>& visit) {
    // Visits this controller, then its children depth first, then what it presents. The visitor
    // may change the hierarchy, so a reference to this controller is held for the whole walk.
    auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
    visit(*this);
    // Copied after the visit to this controller, so changes made there count, while later changes
    // to children_ can't invalidate the loop.
    const auto children = children_;
    for (const auto& child : children) child->forEachController(visit);
    if (auto presented = presented_) presented->forEachController(visit);
}

}  // namespace ovp
