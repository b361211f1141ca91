// UIWindow: the top of a view hierarchy, with its root view controller. Making a window key
// and visible shows its root controller (its appearance callbacks run); replacing the root
// of a visible window hides the old one and shows the new one.
#pragma once

#include <memory>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UIViewController;

class UIWindow : public UIView {
    OVP_CLASS(UIWindow, UIView)
public:
    UIWindow();

    std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);

    // Shows the window (unhidden), makes it the application's key window and lets its root
    // controller appear.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    CGFloat windowLevel() const { return windowLevel_; }
    void setWindowLevel(CGFloat level) { windowLevel_ = level; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIViewController> rootViewController_;
    CGFloat windowLevel_ = 0;
    bool visible_ = false;
};

}  // namespace ovp
