// UINavigationController: a stack of controllers, the top one shown below a navigation bar.
// Pushing and popping call the appearance callbacks of the controller going away and of the
// one coming in, in the platform's order, while the navigation controller is on screen; the
// stack, the bar's items and the shown view change at once, animated or not. Each change is
// also recorded (transitions()) so tests can read what was animated.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class UINavigationBar;

class UINavigationController : public UIViewController {
    OVP_CLASS(UINavigationController, UIViewController)
public:
    struct Transition {
        enum class Kind { Push, Pop, Replace };
        Kind kind;
        bool animated;
        WeakRef<UIViewController> from;
        WeakRef<UIViewController> to;
    };

    UINavigationController();

    // init then pushes the root without animation.
    virtual std::shared_ptr<UINavigationController> initWithRootViewController(
        const std::shared_ptr<UIViewController>& root);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated = false);
    // Ignored for nullptr and for a controller already in a container.
    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // Nothing (nullptr) when only the root is left.
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    // The popped controllers, in stack order.
    virtual std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, bool animated);

    std::shared_ptr<UIViewController> topViewController() const;
    // What the top controller presents, else the top controller.
    std::shared_ptr<UIViewController> visibleViewController() const;

    std::shared_ptr<UINavigationBar> navigationBar() const { return navigationBar_; }
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    const std::vector<Transition>& transitions() const { return transitions_; }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    std::vector<std::shared_ptr<UIViewController>> childViewControllersForAppearance() const override;

private:
    // Shows `incoming` in place of `outgoing` with the callbacks when on screen.
    void transition(const std::shared_ptr<UIViewController>& outgoing, const std::shared_ptr<UIViewController>& incoming,
                    bool animated);
    void install(const std::shared_ptr<UIViewController>& controller);
    void adopt(const std::shared_ptr<UIViewController>& controller);
    void release(const std::shared_ptr<UIViewController>& controller);
    void syncItems();
    void remember(Transition transition);
    CGRect contentFrame();

    std::vector<std::shared_ptr<UIViewController>> stack_;
    std::shared_ptr<UINavigationBar> navigationBar_;
    bool navigationBarHidden_ = false;
    std::vector<Transition> transitions_;
};

}  // namespace ovp
