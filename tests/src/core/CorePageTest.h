// What the tests of the library's pages start from: a fresh toolkit, an empty temporary device
// root, the main run loop on a manual clock, an empty record of posted notifications and no
// preference file remembered from an earlier test; `files` is the bundle the test writes its
// pages into. A test that needs the real clock resets the run loop after this SetUp.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/ui/host/UIHost.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp::test {

class CorePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIHost::reset();
        DeviceRoot::setRoot(root.path());
        RunLoop::main().reset(std::make_shared<ManualClock>());
        DarwinNotifyCenter::center().clearPostedNotifications();
        OvPPreferenceFile::clearReadCache();
    }
    void TearDown() override { RunLoop::main().reset(nullptr); }

    TemporaryFolder root;
    CoreTestBundle files;
};

}  // namespace ovp::test
