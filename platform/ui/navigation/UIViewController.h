// UIViewController: a controller of one view, loaded lazily (loadView, then viewDidLoad), with
// its title and navigation item, containment (parent and children), modal presentation, and
// the appearance callbacks. Containers and presentation call the callbacks in the platform's
// order and only while the container itself is on screen (appeared): a controller pushed
// onto a navigation controller that is not shown gets its callbacks when that controller
// appears. The callbacks run synchronously, animated or not; presentation and dismissal
// completions run on the main run loop's next turn.
//
// Orders: push B over A: A viewWillDisappear, B viewWillAppear, (B's view laid out), A
// viewDidDisappear, B viewDidAppear; pop is the mirror. Present B from A (full screen):
// A viewWillDisappear, B viewWillAppear, B viewDidAppear, A viewDidDisappear; other styles
// (alerts, sheets, popovers) leave A on screen, so A gets no callbacks. Dismiss mirrors it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/views/UIResponder.h"

namespace ovp {

class UIBarButtonItem;
class UINavigationController;
class UINavigationItem;
class UIPopoverPresentationController;
class UITraitCollection;
class UIView;

enum class UIModalPresentationStyle : int64_t {
    Automatic = -2,
    None = -1,
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

enum class UIModalTransitionStyle : int64_t { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

class UIViewController : public UIResponder {
    OVP_CLASS(UIViewController, UIResponder)
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
    using Completion = std::function<void()>;

    UIViewController();
    ~UIViewController() override;

    // The designated initialiser (init / initWithNibName:bundle:); subclasses override it and
    // call up. Returns the controller.
    virtual std::shared_ptr<UIViewController> init();

    // The view, loaded on first use: loadView, then viewDidLoad.
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Makes `view` the controller's view (the view's owning controller becomes this one).
    void setView(const std::shared_ptr<UIView>& view);
    // The default makes a plain view the size of the main screen that resizes with its
    // container.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Setting the title also sets the navigation item's title.
    const std::optional<std::string>& title() const { return title_; }
    virtual void setTitle(const std::optional<std::string>& title);
    std::shared_ptr<UINavigationItem> navigationItem() const;

    // Containment.
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    // Adds a child (calling its willMoveToParentViewController:); the caller adds its view
    // and calls didMoveToParentViewController:, as on the platform.
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Removes this controller from its parent (calling didMoveToParentViewController: nil).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) { (void)parent; }
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) { (void)parent; }
    // The nearest navigation controller among this controller and its ancestors' parents
    // (for a navigation controller itself: the one that holds it).
    std::shared_ptr<UINavigationController> navigationController() const;

    // Presentation. A controller inside a container presents from the top of its parent
    // chain; presenting while that controller already presents something does nothing (as
    // the platform refuses with a warning).
    virtual void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                       const Completion& completion = {});
    // Dismisses what this controller (or its top ancestor) presents, else this controller
    // itself when it is presented; what the dismissed controller presents goes with it.
    virtual void dismissViewControllerAnimated(bool animated, const Completion& completion = {});
    // The controller that presents this one (or one of its ancestors).
    std::shared_ptr<UIViewController> presentingViewController() const;
    // What this controller, or the top of its parent chain, presents.
    std::shared_ptr<UIViewController> presentedViewController() const;
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { modalPresentationStyle_ = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { modalTransitionStyle_ = style; }
    CGSize preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(CGSize size) { preferredContentSize_ = size; }
    // The popover record for popover presentations (and action sheets); created on first use.
    std::shared_ptr<UIPopoverPresentationController> popoverPresentationController();

    // Appearance. Containers call these around showing and hiding a controller; each
    // forwards to the children that show with it (childViewControllersForAppearance).
    AppearanceState appearanceState() const { return appearanceState_; }
    bool isAppeared() const { return appearanceState_ == AppearanceState::Appeared; }
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // By default the children whose views are inside this controller's view.
    virtual std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const;

    // Traits: the main screen's. The first appearance of a controller delivers
    // traitCollectionDidChange: with no previous traits; later changes of the screen's traits
    // reach every controller shown in a window.
    std::shared_ptr<UITraitCollection> traitCollection() const;
    // A plain controller has nothing to redo when the traits change; a category that registers
    // "traitCollectionDidChange:" (list pages' firm-press registration) is reached from here.
    virtual void traitCollectionDidChange(const std::shared_ptr<UITraitCollection>& previousTraitCollection);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);
    // A bar button that toggles editing ("Edit" / "Done").
    std::shared_ptr<UIBarButtonItem> editButtonItem();

    // The responder chain: the superview of the controller's view, else the presenting
    // controller, else the parent.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // Walks this controller and everything it holds (children and presented controllers),
    // depth first; the host uses it to reach every controller on screen.
    void forEachController(const std::function<void(UIViewController&)>& visit);

private:
    friend class UINavigationController;
    friend class UIWindow;

    void dismissPresented(const std::shared_ptr<UIViewController>& presenter, bool animated);
    void deliverTraitsIfFirst();

    std::shared_ptr<UIView> view_;
    std::optional<std::string> title_;
    mutable std::shared_ptr<UINavigationItem> navigationItem_;
    WeakRef<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::shared_ptr<UIViewController> presented_;
    WeakRef<UIViewController> presenting_;
    bool presentationHidPresenter_ = false;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::FullScreen;
    UIModalTransitionStyle modalTransitionStyle_ = UIModalTransitionStyle::CoverVertical;
    CGSize preferredContentSize_;
    std::shared_ptr<UIPopoverPresentationController> popover_;
    AppearanceState appearanceState_ = AppearanceState::Disappeared;
    bool appearanceAnimated_ = false;
    bool traitsDelivered_ = false;
    bool loadingView_ = false;
    bool editing_ = false;
    std::shared_ptr<UIBarButtonItem> editButtonItem_;
};

}  // namespace ovp
