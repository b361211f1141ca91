// Shared by the view toolkit tests: a fixture that starts every test from a fresh toolkit
// (no appearance settings, animation records, windows or first responder) and an empty main
// run loop, and a helper that runs what the toolkit deferred to the loop's next turn.
#pragma once

#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/host/UIHost.h"

namespace ovp::test {

class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset(nullptr);
        UIHost::reset();
    }
    void TearDown() override {
        UIHost::reset();
        RunLoop::main().reset(nullptr);
    }
    // Completions, dismissal handlers and other next-turn work.
    static void runNextTurn() { RunLoop::main().runUntilIdle(); }
};

}  // namespace ovp::test
