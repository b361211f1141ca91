// What every Settings framework test starts from: a fresh toolkit, a manual main run loop, an
// empty temporary device root (so preference files and notifications stay inside it) and
// English as the preferred language.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/views/UIWindow.h"
#include "tests/support/TestSupport.h"

namespace ovp::test {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        RunLoop::main().reset(std::make_shared<ManualClock>());
        DeviceRoot::setRoot(root_.path());
        Bundle::setPreferredLanguages({"en"});
        DarwinNotifyCenter::center().clearPostedNotifications();
    }
    void TearDown() override {
        UIHost::reset();
        RunLoop::main().reset(nullptr);
        Bundle::setPreferredLanguages({});
    }

    TemporaryFolder root_;
};

// A controller shown as the root of a navigation stack in a key window, as the Settings app
// shows a page; the page's table is laid out.
struct Stage {
    explicit Stage(const std::shared_ptr<UIViewController>& root) {
        navigation = std::make_shared<UINavigationController>();
        navigation->initWithRootViewController(root);
        window = UIView::make<UIWindow>(UIScreen::mainScreen()->bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
    }

    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UIWindow> window;
};

}  // namespace ovp::test
