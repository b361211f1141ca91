// UIWindow: the root controller and becoming key and visible.
#include "platform/ui/views/UIWindow.h"

#include "platform/ui/app/UIApplication.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

// Keeps a window's root controller, its view and its appearance calls in step with whether the
// window is shown. A window counts as shown once `makeKeyAndVisible` has set `visible_` and while
// it is not hidden. A root set before that is only installed, and its appearance calls wait for
// `makeKeyAndVisible`; a root replaced later gets them during the swap. Begin calls come before
// the layout pass and end calls after it.
OVP_DEFINE_CLASS(UIWindow) {
    builder.property("rootViewController", OVP_IMPL(rootViewController), OVP_IMPL(setRootViewController))
        .method("makeKeyAndVisible", OVP_IMPL(makeKeyAndVisible))
        .method("makeKeyWindow", OVP_IMPL(makeKeyWindow))
        .method("isKeyWindow", OVP_IMPL(isKeyWindow));
}

UIWindow::UIWindow() {
    // A window covers the screen unless told otherwise.
    setFrame(UIScreen::mainScreen()->bounds());
    setHidden(true);
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == rootViewController_) return;
    // This copy keeps the old controller alive until its end call, after the member has let go of
    // it.
    auto old = rootViewController_;
    const bool shown = visible_ && !isHidden();
    if (old && shown) old->beginAppearanceTransition(false, false);
    rootViewController_ = controller;
    if (controller) {
        if (shown) controller->beginAppearanceTransition(true, false);
        auto view = controller->view();
        view->setFrame(bounds());
        addSubview(view);
    }
    if (old) {
        // `viewIfLoaded` avoids loading a view only to remove it, and the superview check leaves
        // alone a view that has since moved elsewhere.
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this) view->removeFromSuperview();
    }
    if (controller) controller->viewIfLoaded()->layoutIfNeeded();
    if (old && shown) old->endAppearanceTransition();
    if (controller && shown) controller->endAppearanceTransition();
}

void UIWindow::makeKeyAndVisible() {
    auto self = std::static_pointer_cast<UIWindow>(shared_from_this());
    // Read before the two changes below, which would make it true. A second call on a shown window
    // makes it key again without repeating the root's appearance calls.
    const bool wasShown = visible_ && !isHidden();
    visible_ = true;
    setHidden(false);
    auto application = UIApplication::sharedApplication();
    application->addWindow(self);
    application->setKeyWindow(self);
    if (!wasShown && rootViewController_) {
        rootViewController_->beginAppearanceTransition(true, false);
        layoutIfNeeded();
        rootViewController_->endAppearanceTransition();
    }
}

void UIWindow::makeKeyWindow() { UIApplication::sharedApplication()->setKeyWindow(std::static_pointer_cast<UIWindow>(shared_from_this())); }

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

void UIWindow::layoutSubviews() {
    if (rootViewController_) {
        if (auto view = rootViewController_->viewIfLoaded()) view->setFrame(bounds());
    }
}

}  // namespace ovp
