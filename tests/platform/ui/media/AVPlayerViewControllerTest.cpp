// AVPlayerViewController: the player it shows keeps playing until the user is done.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/media/AVPlayerViewController.h"

namespace ovp {
namespace {

class AVPlayerViewControllerTest : public testing::Test {
protected:
    // Runs whatever presenting and dismissing left on the shared main loop, so that it does not
    // carry over into another test.
    void TearDown() override { RunLoop::main().runUntilIdle(); }
    std::shared_ptr<UIViewController> page = std::make_shared<UIViewController>();
};

TEST_F(AVPlayerViewControllerTest, PlaysUntilTheUserIsDone) {
    auto player = AVPlayer::playerWithURL(Url::fileURLWithPath("/User/Library/clip.mp4"));
    player->play();
    auto controller = std::make_shared<AVPlayerViewController>();
    controller->setPlayer(player);
    // Handing over a player that is already playing does not pause it.
    EXPECT_TRUE(controller->player()->isPlaying());
    EXPECT_EQ(player->URL()->path(), "/User/Library/clip.mp4");
    // Done is refused while the controller is not presented.
    EXPECT_FALSE(controller->hostPressDone());
    page->presentViewController(controller, true);
    // Once presented, the same call succeeds, stops the player and takes the controller off the
    // page.
    ASSERT_TRUE(controller->hostPressDone());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(page->presentedViewController());
}

}  // namespace
}  // namespace ovp
