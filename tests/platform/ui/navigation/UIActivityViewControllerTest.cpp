// UIActivityViewController: the activities on offer for the items minus the excluded ones,
// and the user's choice on the presented sheet: the sheet goes, the copy activity fills the
// pasteboard, and the handler hears the activity when the dismissal completes.
#include <gtest/gtest.h>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/navigation/UIActivityViewController.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/app/UIPasteboard.h"

namespace ovp {
namespace {

// Gives each test a page to present from and clean shared records. The pasteboard and the list of
// performed activities are static, and the second test expects exactly one performed activity, so
// leftovers would break it.
class UIActivityViewControllerTest : public testing::Test {
protected:
    void SetUp() override {
        UIPasteboard::hostReset();
        UIActivityViewController::hostReset();
    }
    void TearDown() override {
        // Queued dismissals finish before the pasteboard is cleared, so nothing they do can land
        // in it afterwards.
        RunLoop::main().runUntilIdle();
        UIPasteboard::hostReset();
    }
    std::shared_ptr<UIViewController> page = std::make_shared<UIViewController>();
};

TEST_F(UIActivityViewControllerTest, OffersTheActivitiesForTheItemsMinusTheExcluded) {
    auto text = UIActivityViewController::make({Value("share string")});
    auto picture = UIActivityViewController::make({Value(std::make_shared<UIImage>())});
    // For text the full list is compared, order included. For the picture only the entry that
    // matters is looked up, so its other activities can change without touching this test.
    EXPECT_EQ(text->availableActivityTypes(),
              (std::vector<std::string>{UIActivityTypeAirDrop, UIActivityTypeMessage, UIActivityTypeMail,
                                        UIActivityTypePostToTwitter, UIActivityTypePostToFacebook,
                                        UIActivityTypeCopyToPasteboard}));
    const auto pictureTypes = picture->availableActivityTypes();
    EXPECT_NE(std::find(pictureTypes.begin(), pictureTypes.end(), UIActivityTypeSaveToCameraRoll), pictureTypes.end());

    // Exclusion applies when the list is asked for, so it also works on a controller whose
    // activities have been read before.
    picture->setExcludedActivityTypes({UIActivityTypeAssignToContact, UIActivityTypeSaveToCameraRoll});
    const auto remaining = picture->availableActivityTypes();
    EXPECT_EQ(std::find(remaining.begin(), remaining.end(), UIActivityTypeSaveToCameraRoll), remaining.end());
    EXPECT_EQ(std::find(remaining.begin(), remaining.end(), UIActivityTypeAssignToContact), remaining.end());
    // Without items there is nothing to act on, so no activity is offered.
    EXPECT_TRUE(UIActivityViewController::make({})->availableActivityTypes().empty());
}

TEST_F(UIActivityViewControllerTest, RunsTheChosenActivityAndThenTheHandler) {
    auto sheet = UIActivityViewController::make({Value("share string")});
    sheet->setExcludedActivityTypes({UIActivityTypeMail});
    // One pair per handler call: the activity type, or nothing after a cancel, and whether the
    // activity was completed.
    std::vector<std::pair<std::optional<std::string>, bool>> heard;
    sheet->setCompletionWithItemsHandler(
        [&](const std::optional<std::string>& type, bool completed, const Array&, const std::optional<Error>&) {
            heard.emplace_back(type, completed);
        });
    EXPECT_FALSE(sheet->hostCompleteWithActivity(UIActivityTypeCopyToPasteboard));  // not presented

    page->presentViewController(sheet, true);
    EXPECT_EQ(page->presentedViewController(), sheet);
    EXPECT_FALSE(sheet->hostCompleteWithActivity(UIActivityTypeMail));  // excluded
    // A choice must be in the list on offer. Saving to the camera roll is not excluded here, but a
    // text item never brings it in, so it is refused just like the excluded mail.
    EXPECT_FALSE(sheet->hostCompleteWithActivity(UIActivityTypeSaveToCameraRoll));  // not for text
    ASSERT_TRUE(sheet->hostCompleteWithActivity(UIActivityTypeCopyToPasteboard));
    EXPECT_FALSE(page->presentedViewController());
    // The copy is done at once, within the choice, one turn before the handler hears of it.
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), "share string");
    EXPECT_TRUE(heard.empty());  // the dismissal completes on the next turn
    RunLoop::main().runUntilIdle();
    // A single entry also shows that the three refused choices never reached the handler.
    EXPECT_EQ(heard, (std::vector<std::pair<std::optional<std::string>, bool>>{
                         {std::string(UIActivityTypeCopyToPasteboard), true}}));
    ASSERT_EQ(UIActivityViewController::performedActivities().size(), 1u);
    EXPECT_EQ(UIActivityViewController::performedActivities()[0].activityType, UIActivityTypeCopyToPasteboard);

    // The same sheet goes up a second time with its handler and exclusions still in place, so one
    // object can serve several presentations.
    heard.clear();
    page->presentViewController(sheet, true);
    ASSERT_TRUE(sheet->hostCancel());
    RunLoop::main().runUntilIdle();
    // A cancel still calls the handler, with no type and false, so a caller can rely on hearing
    // about either ending.
    EXPECT_EQ(heard, (std::vector<std::pair<std::optional<std::string>, bool>>{{std::nullopt, false}}));
    EXPECT_EQ(sheet->performSelector("excludedActivityTypes").asArray()->size(), 1u);
}

}  // namespace
}  // namespace ovp
