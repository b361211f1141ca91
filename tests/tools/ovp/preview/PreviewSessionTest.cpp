// The web preview's model side: the screen JSON a small bundle gives, acts applied through the
// host operations (and refused where a finger could not do them), alerts as modal dialogs, the
// side panel (notifications, preference file), and the server's Host/Origin rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/foundation/net/HttpActivity.h"
#include "platform/foundation/text/Base64.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/navigation/UIViewControllerPreviewingDelegate.h"
#include "platform/ui/navigation/UIViewControllerPreviews.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/prefs/pages/PSListController.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/ovp/preview/PreviewSessionFixture.h"
#include "tools/ovp/preview/PreviewEvents.h"
#include "tools/ovp/preview/PreviewScreen.h"
#include "tools/ovp/preview/PreviewServer.h"
#include "tools/ovp/preview/PreviewSession.h"

namespace ovp::test {
namespace {

using nlohmann::json;
using preview::PreviewEvents;
using preview::PreviewScreen;
using preview::PreviewServer;
using preview::PreviewSession;

// Each PreviewSessionTest case opens a PreviewSession on a bundle written from the two property
// lists below and then works mostly in JSON. An event goes in through act(), and the answer is the
// whole screen again with an "ok" flag and, on refusal, an "error". Tests find a row by its title
// with rowTitled() and put that row's own "section" and "row" into the next event. Time is manual,
// so delayed work shows up once the run loop is advanced. The tests at the end run without the
// fixture: a folder that is no bundle, the Host and Origin rules, and the conversion of colours
// and values to JSON.
constexpr const char* kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.test.preview</string>
<key>CFBundleExecutable</key><string>PreviewTest</string>
</dict></plist>)";

// One group with a footer: a switch, a row of height 0, a disabled switch, a button that asks
// for confirmation; a second group with a slider.
constexpr const char* kRoot = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>title</key><string>Preview Test</string>
<key>items</key><array>
  <dict><key>cell</key><string>PSGroupCell</string><key>label</key><string>Main</string>
        <key>footerText</key><string>Main footer</string></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Power</string>
        <key>key</key><string>power</string><key>defaults</key><string>com.test.preview</string>
        <key>default</key><true/><key>PostNotification</key><string>com.test.preview/changed</string></dict>
  <dict><key>cell</key><string>PSStaticTextCell</string><key>label</key><string>Collapsed</string>
        <key>height</key><integer>0</integer></dict>
  <dict><key>cell</key><string>PSSwitchCell</string><key>label</key><string>Locked</string>
        <key>key</key><string>locked</string><key>defaults</key><string>com.test.preview</string>
        <key>enabled</key><false/></dict>
  <dict><key>cell</key><string>PSButtonCell</string><key>label</key><string>Reset</string>
        <key>action</key><string>resetEverything</string>
        <key>confirmation</key><dict><key>title</key><string>Reset?</string>
          <key>prompt</key><string>All settings go back.</string>
          <key>okTitle</key><string>Reset</string><key>cancelTitle</key><string>Keep</string></dict></dict>
  <dict><key>cell</key><string>PSGroupCell</string><key>label</key><string>Tuning</string></dict>
  <dict><key>cell</key><string>PSSliderCell</string><key>label</key><string>Level</string>
        <key>key</key><string>level</string><key>defaults</key><string>com.test.preview</string>
        <key>default</key><real>2</real><key>min</key><real>1</real><key>max</key><real>5</real></dict>
</array></dict></plist>)";

class PreviewSessionTest : public PreviewSessionFixture {
protected:
    void SetUp() override {
        PreviewSessionFixture::SetUp();
        openBundle("PreviewTest", {{"Info.plist", kInfo}, {"Root.plist", kRoot}});
    }
};

TEST_F(PreviewSessionTest, TheScreenShowsGroupsAndRowsAsTheirCellsDo) {
    const json screen = session_->screen();
    EXPECT_EQ(screen["navigation"]["title"], "Preview Test");
    EXPECT_TRUE(screen["navigation"]["back"].is_null());
    // Each PSGroupCell starts a new group and is not a row itself, so the seven items of kRoot
    // give two groups.
    ASSERT_EQ(screen["groups"].size(), 2u);
    EXPECT_EQ(screen["groups"][0]["header"], "Main");
    EXPECT_EQ(screen["groups"][0]["footer"], "Main footer");
    EXPECT_EQ(screen["groups"][1]["header"], "Tuning");

    const json power = rowTitled(screen, "Power");
    EXPECT_EQ(power["kind"], "switch");
    EXPECT_EQ(power["on"], true);  // the row's default
    EXPECT_EQ(power["enabled"], true);
    EXPECT_EQ(power["key"], "power");
    EXPECT_EQ(rowTitled(screen, "Locked")["enabled"], false);
    EXPECT_TRUE(rowTitled(screen, "Collapsed").is_null()) << "a row of height 0 is not on the screen";
    const json level = rowTitled(screen, "Level");
    EXPECT_EQ(level["kind"], "slider");
    // Nothing is stored for "level" yet, so the value is the item's default, 2, within the min and
    // max of 1 and 5.
    EXPECT_DOUBLE_EQ(level["value"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ(level["min"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(level["max"].get<double>(), 5.0);
    EXPECT_TRUE(screen["alert"].is_null());
}

// The write and the notification come at different times: the stored value is checked in the
// event's own answer, the notification only after the run loop has moved on.
TEST_F(PreviewSessionTest, AFlipReachesThePreferenceFileAndTheNotificationFollowsOnTheRunLoop) {
    const json power = rowTitled(session_->screen(), "Power");
    // A switch event carries no value, it flips what is there: Power starts at its default, true,
    // and so ends at false.
    json screen = act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(rowTitled(screen, "Power")["on"], false);
    // Power, Locked and Level all name the same defaults domain, so one entry holds whatever any
    // of them stores.
    ASSERT_EQ(screen["preferences"].size(), 1u);
    EXPECT_EQ(screen["preferences"][0]["domain"], "com.test.preview");
    EXPECT_EQ(screen["preferences"][0]["content"]["power"], false);

    RunLoop::main().advance(1.0);  // past any debounce of the page
    screen = session_->screen();
    ASSERT_EQ(screen["notifications"].size(), 1u);
    EXPECT_EQ(screen["notifications"][0]["name"], "com.test.preview/changed");
    // Only the shape of the time is checked, two digits each for hours, minutes and seconds and
    // three for the fraction, as in 12:34:56.789.
    EXPECT_TRUE(std::regex_match(screen["notifications"][0]["time"].get<std::string>(),
                                 std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d)")));
}

TEST_F(PreviewSessionTest, ThePanelNamesAPreferencePathThatIsNoRegularFileWithoutReadingIt) {
    auto hostPath = DeviceRoot::hostPath("/User/Library/Preferences/com.test.preview.plist");
    ASSERT_TRUE(hostPath);
    std::filesystem::create_directories(hostPath->parent_path());
    ASSERT_EQ(::mkfifo(hostPath->c_str(), 0600), 0);  // reading it would block the panel
    json file = session_->screen()["preferences"][0];
    EXPECT_EQ(file["error"], "not a regular file, so it is not read") << file.dump();
    EXPECT_TRUE(file["content"].is_null());

    std::filesystem::remove(*hostPath);
    std::filesystem::create_directory(*hostPath);
    file = session_->screen()["preferences"][0];
    EXPECT_EQ(file["error"], "not a regular file, so it is not read") << file.dump();
}

TEST_F(PreviewSessionTest, AFlipThatCannotBeStoredIsAnErrorMessageAndTheRowShowsTheStoredValue) {
    // A folder where the preference file should be: nothing can be stored.
    std::filesystem::create_directories(root_.path() / "var/mobile/Library/Preferences/com.test.preview.plist");
    const json power = rowTitled(session_->screen(), "Power");
    json screen = act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}});
    EXPECT_EQ(rowTitled(screen, "Power")["on"], true) << "the stored value (the row's default), not the flip";
    bool said = false;
    for (const json& message : screen["messages"]) {
        const std::string text = message["text"].get<std::string>();
        if (text.find("\"power\" was not stored") == std::string::npos) continue;
        said = true;
        EXPECT_EQ(message["error"], true);
        EXPECT_NE(text.find("is a folder"), std::string::npos) << text;
    }
    EXPECT_TRUE(said) << screen["messages"].dump();
    RunLoop::main().advance(1.0);
    EXPECT_TRUE(session_->screen()["notifications"].empty());
}

TEST_F(PreviewSessionTest, AConfirmationIsAModalDialogWhoseActionsArePressedByIndex) {
    const json reset = rowTitled(session_->screen(), "Reset");
    json screen = act({{"type", "tap"}, {"section", reset["section"]}, {"row", reset["row"]}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    ASSERT_TRUE(screen["alert"].is_object()) << screen.dump();
    EXPECT_EQ(screen["alert"]["title"], "Reset?");
    EXPECT_EQ(screen["alert"]["message"], "All settings go back.");
    EXPECT_EQ(screen["alert"]["style"], "sheet");  // the framework asks for confirmation with a sheet
    // One action comes from okTitle and one from cancelTitle of the row's confirmation dictionary.
    ASSERT_EQ(screen["alert"]["actions"].size(), 2u);

    // While it is up, the page under it takes no touch.
    const json power = rowTitled(screen, "Power");
    // The flip would succeed without the sheet, since Power is enabled, so the refusal can only
    // come from the modal dialog. A refused event still answers with the full screen, which is how
    // the next lines can read Power's unchanged value.
    json refused = act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}});
    EXPECT_EQ(refused["ok"], false);
    EXPECT_EQ(rowTitled(refused, "Power")["on"], true);

    // The button is looked up by title, so the test does not depend on the order of the two
    // actions. If no title matched, keep would stay 0, and the "cancel" style check below guards
    // against pressing the wrong one.
    size_t keep = 0;
    for (const json& action : screen["alert"]["actions"]) {
        if (action["title"] == "Keep") keep = action["index"].get<size_t>();
    }
    EXPECT_EQ(screen["alert"]["actions"][keep]["style"], "cancel");
    // The index sent is the one the screen gave for the action. Pressing it must also take the
    // dialog off the screen, so "alert" is null in the same answer.
    screen = act({{"type", "alert"}, {"index", keep}});
    EXPECT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_TRUE(screen["alert"].is_null());
}

// All cases run against one session, so a refusal must also leave the session able to answer the
// next event.
TEST_F(PreviewSessionTest, ActsAFingerCouldNotDoAreRefusedWithAReason) {
    const json screen = session_->screen();
    const json locked = rowTitled(screen, "Locked");
    const json level = rowTitled(screen, "Level");
    struct Case {
        const char* what;
        json event;
        const char* reason;  // a part of the error
    };
    // Row numbers count hidden rows. In group 0 Power is row 0 and Collapsed is row 1, so a tap on
    // row 1 is refused and does not fall through to Locked, the next visible row. The bad row, the
    // wrong kind of control and the disabled state each have their own reason, so a case cannot
    // pass on another one's error.
    const Case cases[] = {
        {"no type", json{{"section", 0}}, "no \"type\""},
        {"unknown type", json{{"type", "wiggle"}}, "unknown event type"},
        {"no row", json{{"type", "tap"}}, "names no row"},
        {"row out of range", json{{"type", "tap"}, {"section", 0}, {"row", 99}}, "there is no row 99 of group 0"},
        {"collapsed row", json{{"type", "tap"}, {"section", 0}, {"row", 1}}, "there is no row 1 of group 0"},
        {"disabled switch", json{{"type", "switch"}, {"section", locked["section"]}, {"row", locked["row"]}}, "disabled"},
        {"switch on a slider row", json{{"type", "switch"}, {"section", level["section"]}, {"row", level["row"]}},
         "has no switch"},
        {"slider without value", json{{"type", "slider"}, {"section", level["section"]}, {"row", level["row"]}},
         "number \"value\""},
        {"back on the first page", json{{"type", "back"}}, "first page"},
        {"alert with none shown", json{{"type", "alert"}, {"index", 0}}, "no alert"},
        {"missing bar button", json{{"type", "bar"}, {"index", 3}}, "no such bar button"},
    };
    for (const Case& test : cases) {
        const json answer = act(test.event);
        EXPECT_EQ(answer["ok"], false) << test.what;
        // value() with a default gives an empty string when the answer has no "error", so a
        // missing reason fails this check with a message and throws nothing.
        EXPECT_NE(answer.value("error", std::string()).find(test.reason), std::string::npos)
            << test.what << ": " << answer.value("error", std::string());
    }
    EXPECT_EQ(rowTitled(session_->screen(), "Locked")["on"], false) << "the disabled switch stayed as it was";
}

// The value 4.5 lies inside the slider's range of 1 to 5. It is on the row and in the preference
// content within the same answer, without advancing the run loop.
TEST_F(PreviewSessionTest, ASliderMoveIsStoredAsTheRowsValue) {
    const json level = rowTitled(session_->screen(), "Level");
    const json screen = act({{"type", "slider"}, {"section", level["section"]}, {"row", level["row"]}, {"value", 4.5}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_DOUBLE_EQ(rowTitled(screen, "Level")["value"].get<double>(), 4.5);
    EXPECT_DOUBLE_EQ(screen["preferences"][0]["content"]["level"].get<double>(), 4.5);
}

// The alert is presented by the test itself, not by a row, to show that the session finds whatever
// the page on top presents. The text has to pass from the event into the real UITextField, because
// the Save handler reads it from there.
TEST_F(PreviewSessionTest, TextTypedIntoAnAlertsFieldIsThereForItsAction) {
    auto alert = UIAlertController::alertControllerWithTitle("Name", std::nullopt, UIAlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](UITextField& field) { field.setPlaceholder("name"); });
    // The string is shared with the handler, so it can still be read once the alert is gone.
    auto typed = std::make_shared<std::string>();
    // The handler holds the alert weakly, as an alert's own action must.
    auto save = [weak = std::weak_ptr(alert), typed](const std::shared_ptr<UIAlertAction>&) {
        if (auto shown = weak.lock()) *typed = shown->textFields().at(0)->text();
    };
    alert->addAction(UIAlertAction::actionWithTitle("Save", UIAlertActionStyle::Default, save));
    // Presented without animation and with no completion handler, so the alert is up for the very
    // next event.
    session_->navigationController()->topViewController()->presentViewController(alert, false, nullptr);

    json screen = act({{"type", "alertText"}, {"index", 0}, {"text", "Ada"}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(screen["alert"]["textFields"][0]["text"], "Ada");
    EXPECT_EQ(screen["alert"]["textFields"][0]["placeholder"], "name");
    // The alert has one field, index 0, so index 1 is refused.
    EXPECT_EQ(act({{"type", "alertText"}, {"index", 1}, {"text", "x"}})["ok"], false);
    screen = act({{"type", "alert"}, {"index", 0}});
    EXPECT_TRUE(screen["alert"].is_null());
    EXPECT_EQ(*typed, "Ada");
}

TEST_F(PreviewSessionTest, TheLongestTextEventReplacesALongTextExactly) {
    // Typing and clearing cost a step per character, not a walk over the text per character:
    // two events of the largest size taken, in ASCII, two- and four-byte characters.
    auto alert = UIAlertController::alertControllerWithTitle("Name", std::nullopt, UIAlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](UITextField&) {});
    alert->addAction(UIAlertAction::actionWithTitle("Save", UIAlertActionStyle::Default, nullptr));
    session_->navigationController()->topViewController()->presentViewController(alert, false, nullptr);
    // Each step adds 7 bytes: one for "a", two for the second character and four for the third.
    // The loop stops when fewer than 7 bytes are left, so the text ends on a whole character and
    // is at most 6 bytes under the limit.
    std::string first;
    while (first.size() + 7 <= PreviewEvents::kMaximumTextBytes) first += "a\xC3\xA9\xF0\x9F\x98\x80";
    // This one has exactly the largest size, which must still be taken; the check after the loop
    // adds one byte and expects a refusal.
    const std::string second(PreviewEvents::kMaximumTextBytes, 'z');
    // The second round starts with the first text in the field. Equality then proves that the
    // multi-byte characters were cleared completely and nothing of them was left before or after
    // the new text.
    for (const std::string& text : {first, second}) {
        const json screen = act({{"type", "alertText"}, {"index", 0}, {"text", text}});
        ASSERT_EQ(screen["ok"], true) << screen["error"];
        EXPECT_EQ(alert->textFields().at(0)->text(), text);
    }
    EXPECT_EQ(act({{"type", "alertText"}, {"index", 0}, {"text", second + "z"}})["ok"], false);
}

// Answers every firm press with one preview page.
class PeekingDelegate : public Object, public UIViewControllerPreviewingDelegate {
public:
    // The location is ignored, so a press anywhere in the registered view peeks. The title is what
    // the test recognises the page by in the JSON.
    std::shared_ptr<UIViewController> viewControllerForLocation(UIViewControllerPreviewing&, CGPoint) override {
        auto preview = std::make_shared<UIViewController>();
        preview->init();
        preview->setTitle("Peeked");
        return preview;
    }
};

TEST_F(PreviewSessionTest, AFirmPressShowsThePeekWhichTakesTheNextTouch) {
    const json power = rowTitled(session_->screen(), "Power");
    const json press{{"type", "firmPress"}, {"section", power["section"]}, {"row", power["row"]}};
    // Without a preview registration nothing peeks.
    EXPECT_TRUE(act(press)["peek"].is_null());

    // The cast is needed for table(), the view that holds the rows and is registered as the source
    // of the previews.
    auto page = std::dynamic_pointer_cast<PSListController>(session_->navigationController()->topViewController());
    ASSERT_TRUE(page);
    auto delegate = std::make_shared<PeekingDelegate>();
    ASSERT_TRUE(UIViewControllerPreviews::registerForPreviewingWithDelegate(*page, delegate, page->table()));
    json screen = act(press);
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    ASSERT_TRUE(screen["peek"].is_object()) << screen.dump();
    EXPECT_EQ(screen["peek"]["title"], "Peeked");

    // With the peek up, this touch is refused even though the same event flips Power on the plain
    // page.
    EXPECT_EQ(act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}})["ok"], false);
    screen = act({{"type", "peekRelease"}});
    EXPECT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_TRUE(screen["peek"].is_null());
    EXPECT_EQ(rowTitled(screen, "Power")["on"], true) << "the touch during the peek changed nothing";
    // The peek has already ended, so a second release has nothing to act on and is refused.
    EXPECT_EQ(act({{"type", "peekRelease"}})["ok"], false);
}

// A page of its own: a group with a centred footer, a segmented slider that shows its value and a
// centred button.
constexpr const char* kLooks = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>title</key><string>Looks</string><key>items</key><array>
  <dict><key>cell</key><string>PSGroupCell</string><key>label</key><string>Looks</string>
        <key>footerText</key><string>Centred footer</string><key>footerAlignment</key><integer>1</integer></dict>
  <dict><key>cell</key><string>PSSliderCell</string><key>label</key><string>Steps</string>
        <key>key</key><string>steps</string><key>defaults</key><string>com.test.preview</string>
        <key>min</key><real>0</real><key>max</key><real>1</real><key>showValue</key><true/>
        <key>isSegmented</key><true/><key>segmentCount</key><integer>4</integer></dict>
  <dict><key>cell</key><string>PSButtonCell</string><key>label</key><string>Centered</string>
        <key>alignment</key><integer>1</integer></dict>
</array></dict></plist>)";

TEST_F(PreviewSessionTest, SlidersButtonsAndFootersCarryWhatTheirRowsAsk) {
    writeText(bundlePath() / "Looks.plist", kLooks);
    PreviewSession::Options options;
    options.plistName = "Looks";
    reopen(options);
    json screen = session_->screen();
    EXPECT_EQ(screen["groups"][0]["footerAlignment"], "center");
    EXPECT_EQ(screen["navigation"]["title"], "Looks") << "--plist opens another plist as the root page";
    const json steps = rowTitled(screen, "Steps");
    EXPECT_EQ(steps["showValue"], true);
    EXPECT_EQ(steps["segmentCount"], 4);
    const json centered = rowTitled(screen, "Centered");
    EXPECT_EQ(centered["alignment"], "center");
    ASSERT_TRUE(centered["textColor"].is_string());
    EXPECT_NE(centered["textColor"], "#000000") << "a button row's title takes the tint, not black";

    // A segmented slider stores the nearest step.
    screen = act({{"type", "slider"}, {"section", steps["section"]}, {"row", steps["row"]}, {"value", 0.6}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_DOUBLE_EQ(screen["preferences"][0]["content"]["steps"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(rowTitled(screen, "Steps")["value"].get<double>(), 0.5) << "the thumb sits on the stop";

    // A plain slider shows no value and has no segments.
    reopen();
    screen = session_->screen();
    EXPECT_EQ(rowTitled(screen, "Level")["showValue"], false);
    EXPECT_EQ(rowTitled(screen, "Level")["segmentCount"], 0);
    EXPECT_FALSE(screen["groups"][0].contains("footerAlignment"));
}

TEST_F(PreviewSessionTest, ThePanelPutsOnThePasteboardAndMovesTheClock) {
    json screen = act({{"type", "pasteboard"}, {"text", "copied text"}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    ASSERT_EQ(screen["pasteboard"]["items"].size(), 1u);
    EXPECT_EQ(screen["pasteboard"]["items"][0]["text"], "copied text");
    EXPECT_EQ(act({{"type", "pasteboard"}, {"data", Base64::encode(Bytes{1, 2, 3})}})["ok"], false)
        << "bytes that are no picture are refused";

    // A flip posts after the debounce; moving the clock on fires it without waiting.
    const json power = rowTitled(session_->screen(), "Power");
    EXPECT_TRUE(act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}})["notifications"].empty());
    screen = act({{"type", "advance"}, {"seconds", 1}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(screen["notifications"].size(), 1u);
    EXPECT_GE(screen["clock"]["seconds"].get<double>(), 1.0);
    for (const json& bad : {json{{"type", "advance"}}, json{{"type", "advance"}, {"seconds", -1}},
                            json{{"type", "advance"}, {"seconds", 1e9}}}) {
        EXPECT_EQ(act(bad)["ok"], false) << bad.dump();
    }
}

TEST_F(PreviewSessionTest, RequestsAndRestartsShowInThePanelWithoutCredentials) {
    HttpActivity::report({"GET", "https://user:secret@example.com/version.txt", 200, {}});
    HttpActivity::report({"POST", "https://paste.example/new", 0, "The request timed out."});
    FBSSystemService::sharedService()->sendActions(
        {SBSRelaunchAction::actionWithReason("RestartRenderServer", 4, Url::URLWithString("prefs:root=Example"))}, {});
    const json screen = session_->screen();
    ASSERT_EQ(screen["requests"].size(), 2u);
    EXPECT_EQ(screen["requests"][0]["url"], "https://example.com/version.txt");
    EXPECT_EQ(screen["requests"][0]["status"], 200);
    EXPECT_TRUE(screen["requests"][1]["status"].is_null());
    EXPECT_EQ(screen["requests"][1]["error"], "The request timed out.");
    ASSERT_EQ(screen["restarts"].size(), 1u);
    EXPECT_EQ(screen["restarts"][0]["reason"], "RestartRenderServer");
    EXPECT_EQ(screen["restarts"][0]["options"], 4);
    EXPECT_EQ(screen["restarts"][0]["target"], "prefs:root=Example");
}

TEST_F(PreviewSessionTest, AHomeScreenRestartIsFollowedToTheAppsNewPages) {
    const auto before = session_->navigationController();
    FBSSystemService::sharedService()->sendActions(
        {SBSRelaunchAction::actionWithReason("RestartRenderServer", 4, std::nullopt)}, {});
    // The restart plays on the run loop's next turn, which any act gives.
    const json screen = act({{"type", "advance"}, {"seconds", 0}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_NE(session_->navigationController(), before);
    EXPECT_EQ(session_->navigationController(), session_->app()->navigationController());
    EXPECT_EQ(screen["navigation"]["title"], "Preview Test");
    // The rows on the screen are the new pages' rows, which take acts.
    const json power = rowTitled(screen, "Power");
    const json flipped = act({{"type", "switch"}, {"section", power["section"]}, {"row", power["row"]}});
    EXPECT_EQ(rowTitled(flipped, "Power")["on"], false) << flipped.dump();
}

class PreviewSessionEdits : public PreviewSessionFixture {};

TEST_F(PreviewSessionEdits, AnEditOnDiskRebuildsThePageKeepingThePathAndABrokenOneKeepsTheLastGoodPage) {
    auto page = [](const std::string& title, const std::string& row) {
        return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>title</key><string>)" + title +
               R"(</string><key>items</key><array><dict><key>cell</key><string>PSLinkCell</string><key>label</key>)"
               R"(<string>)" + row + R"(</string><key>detail</key><string>EditSecondController</string></dict>)"
               R"(</array></dict></plist>)";
    };
    openBundle("Edit", {{"Info.plist", kInfo},
                        {"Root.plist", page("Edit", "Second")},
                        {"Second.plist", page("Second", "Inner")},
                        {"de.lproj/Second.strings", "\"Inner\" = \"Innen\";\n"}});
    const auto bundle = bundlePath();
    EXPECT_FALSE(session_->checkForEdits()) << "nothing changed yet";
    ASSERT_EQ(session_->handleEvent({{"type", "tap"}, {"section", 0}, {"row", 0}})["navigation"]["title"], "Second");

    writeText(bundle / "Second.plist", page("Second", "Edited"));
    ASSERT_TRUE(session_->checkForEdits());
    json screen = session_->screen();
    EXPECT_EQ(screen["navigation"]["title"], "Second") << "the stack was walked again";
    EXPECT_EQ(screen["groups"][0]["rows"][0]["title"], "Edited");

    writeText(bundle / "Second.plist", "<plist><dict>");
    EXPECT_FALSE(session_->checkForEdits());
    screen = session_->screen();
    EXPECT_EQ(screen["groups"][0]["rows"][0]["title"], "Edited") << "the last good page stays";
    ASSERT_FALSE(screen["messages"].empty());
    EXPECT_EQ(screen["messages"][0]["error"], true);
    EXPECT_NE(screen["messages"][0]["text"].get<std::string>().find("Second.plist does not parse"), std::string::npos);

    // The language menu: the same path, in German.
    writeText(bundle / "Second.plist", page("Second", "Inner"));
    ASSERT_TRUE(session_->checkForEdits());
    screen = session_->handleEvent({{"type", "language"}, {"code", "de"}});
    ASSERT_EQ(screen["ok"], true) << screen.dump();
    EXPECT_EQ(screen["groups"][0]["rows"][0]["title"], "Innen");
    EXPECT_EQ(screen["language"]["current"], "de");
    EXPECT_EQ(screen["language"]["available"], json::array({"de"}));
    EXPECT_EQ(session_->handleEvent({{"type", "language"}, {"code", "../en"}})["ok"], false);
}

TEST(PreviewServerPort, ASecondServerOnAPortInUseIsAClearError) {
    TemporaryFolder folder;
    PreviewSession session(folder.path().string());
    PreviewServer first(session);
    auto port = first.start(0);
    ASSERT_TRUE(port) << port.error().description;
    PreviewServer second(session);
    auto refused = second.start(*port);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().description.find("port " + std::to_string(*port) + " is in use"), std::string::npos)
        << refused.error().description;
}

// The empty folder has no Info.plist. open() must return normally and leave the failure as a
// message on the screen, and later events must still get an answer.
TEST(PreviewSessionErrors, AFolderThatIsNoBundleShowsTheErrorAndAnEmptyScreen) {
    TemporaryFolder folder;
    PreviewSession session(folder.path().string());
    session.open();
    const json screen = session.screen();
    EXPECT_TRUE(screen["groups"].empty());
    ASSERT_FALSE(screen["messages"].empty());
    EXPECT_EQ(screen["messages"][0]["error"], true);
    EXPECT_NE(screen["messages"][0]["text"].get<std::string>().find("does not load"), std::string::npos);
    EXPECT_EQ(session.handleEvent({{"type", "back"}})["ok"], false);
}

TEST(PreviewServerRules, OnlyThisServersOwnHostAndOriginAreAccepted) {
    struct Case {
        const char* value;
        bool host;
        bool origin;
    };
    const Case cases[] = {
        {"127.0.0.1:8765", true, false},
        {"localhost:8765", true, false},
        {"http://127.0.0.1:8765", false, true},
        {"http://localhost:8765", false, true},
        {"127.0.0.1:8766", false, false},
        {"127.0.0.1", false, false},
        {"evil.example:8765", false, false},
        {"127.0.0.1:8765.evil.example", false, false},
        {"http://127.0.0.1:8765.evil.example", false, false},
        {"https://127.0.0.1:8765", false, false},
        {"http://evil.example", false, false},
        {"null", false, false},
        {"", false, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(PreviewServer::isAllowedHost(test.value, 8765), test.host) << test.value;
        EXPECT_EQ(PreviewServer::isAllowedOrigin(test.value, 8765), test.origin) << test.value;
    }
}

// A fully opaque colour is written without its alpha. Half alpha is 0.5 * 255 = 127.5, rounded to
// 128, which is the "80" at the end of "#0000ff80".
TEST(PreviewScreenValues, ColoursAndPropertyListValuesBecomeJson) {
    EXPECT_EQ(PreviewScreen::colorJson(UIColor::colorWithRed(1, 0, 0, 1)), "#ff0000");
    EXPECT_EQ(PreviewScreen::colorJson(UIColor::colorWithRed(0, 0, 1, 0.5)), "#0000ff80");
    EXPECT_TRUE(PreviewScreen::colorJson(nullptr).is_null());

    Dictionary dictionary;
    dictionary["flag"] = Value(true);
    dictionary["count"] = Value(int64_t{-3});
    // JSON has no type for bytes or dates, so each becomes an object with one telling key. The
    // bytes 01 02 are "AQI=" in base64.
    dictionary["bytes"] = Value(Bytes{0x01, 0x02});
    dictionary["when"] = Value(Date{10});
    dictionary["list"] = Value(Array{Value("a"), Value(1.5)});
    const json converted = PreviewScreen::valueJson(Value(dictionary));
    EXPECT_EQ(converted, json::parse(R"({"flag":true,"count":-3,"bytes":{"data":"AQI="},"when":{"date":10.0},
                                        "list":["a",1.5]})"));
    // Deep nesting is cut, never followed without end.
    Value deep = Value(Array{});
    // The loop wraps the empty array 200 times. dump() is part of the check because it has to walk
    // the result as well.
    for (int level = 0; level < 200; ++level) deep = Value(Array{deep});
    EXPECT_NO_THROW(PreviewScreen::valueJson(deep).dump());
}

}  // namespace
}  // namespace ovp::test
