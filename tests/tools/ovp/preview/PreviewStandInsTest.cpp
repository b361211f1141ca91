// The preview with the example's stand-in file: the Theme row shows the title its data source
// gives, its list page offers the stand-in's titles, and the About button's alert appears as a
// dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/loop/RunLoop.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;

class PreviewStandInsTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        const std::filesystem::path example = std::filesystem::path(OVP_SOURCE_DIR) / "examples/ExamplePrefs";
        preview::PreviewSession::Options options;
        options.standInsFile = (example / "standins.plist").string();
        openFolder(example, options);
    }
    // The screen handleEvent gives back is not the one returned: the main run loop moves on by one
    // second first, so the result includes work that was due in that time.
    json tap(const json& row) {
        json screen = session_->handleEvent({{"type", "tap"}, {"section", row["section"]}, {"row", row["row"]}});
        RunLoop::main().advance(1.0);
        return session_->screen();
    }
};

TEST_F(PreviewStandInsTest, TheDataSourcesTitlesShowOnTheRowAndItsList) {
    json theme = rowTitled(session_->screen(), "Theme");
    ASSERT_TRUE(theme.is_object());
    EXPECT_EQ(theme["detail"], "Follow the System");
    json list = tap(theme);
    EXPECT_EQ(list["navigation"]["title"], "Theme");
    EXPECT_TRUE(rowTitled(list, "Follow the System").is_object()) << list.dump(1);
    EXPECT_TRUE(rowTitled(list, "Light").is_object());
    json dark = rowTitled(list, "Dark");
    ASSERT_TRUE(dark.is_object());
    tap(dark);
    session_->handleEvent({{"type", "back"}});
    RunLoop::main().advance(1.0);
    EXPECT_EQ(rowTitled(session_->screen(), "Theme")["detail"], "Dark");
}

TEST_F(PreviewStandInsTest, TheAboutButtonsAlertIsADialog) {
    json screen = tap(rowTitled(session_->screen(), "About Example"));
    ASSERT_TRUE(screen["alert"].is_object()) << screen.dump(1);
    EXPECT_EQ(screen["alert"]["title"], "Example");
    EXPECT_EQ(screen["alert"]["actions"][0]["title"], "Close");
}

}  // namespace
}  // namespace ovp::test
