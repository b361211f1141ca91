// The support actions every settings page answers, driven as a user drives them in the
// headless Settings app: the tweak-list sheet (copy, or upload through a local paste
// service: redirect, 200 without one, 500, a refused connection, with the form arriving
// unchanged), and the home-screen restart with and without return, which records the
// relaunch and rebuilds the app's pages (following the position back).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/defaults/NSUserDefaults.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/app/SettingsApplication.h"
#include "platform/ui/app/FBSSystemService.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/app/UIPasteboard.h"
#include "platform/ui/media/SFSafariViewController.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "src/services/OvPDeviceInformationManager.h"
#include "src/services/OvPServiceSettings.h"
#include "src/services/PSViewControllerRespring.h"
#include "src/services/PSViewControllerTweaks.h"
#include "tests/platform/prefs/PrefsTestEnvironment.h"
#include "tests/support/PackageDatabase.h"
#include "tests/support/ScriptedHttpServer.h"

namespace ovp {
namespace {

namespace fs = std::filesystem;

// A guard against a hang, not a measure of speed.
constexpr double kGuardSeconds = 30;

// The value of one field of an application/x-www-form-urlencoded body, decoded.
std::string formField(const std::string& body, const std::string& name) {
    // Items are split at '&' before anything is decoded, so an encoded separator (%26) stays
    // inside its value. After the last item "at" becomes body.size() + 1, which ends the loop; an
    // empty body gives one empty item and no match.
    size_t at = 0;
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string item = body.substr(at, end - at);
        at = end + 1;
        // The '=' is part of the prefix and the match must be at position 0, so "text" matches
        // neither "texts=" nor "context=". If a name is repeated, the first one wins.
        if (item.rfind(name + "=", 0) != 0) continue;
        std::string value;
        for (size_t i = name.size() + 1; i < item.size(); ++i) {
            if (item[i] == '+') {
                value += ' ';
            } else if (item[i] == '%' && i + 2 < item.size()) {
                // Two hex digits give one byte, so "%25" becomes '%' and a UTF-8 character comes
                // back byte by byte. Decoded text is not scanned again: "%2525" yields "%25". A
                // '%' with fewer than two characters after it is kept as it stands.
                value += static_cast<char>(std::stoi(item.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += item[i];
            }
        }
        return value;
    }
    // The marker tells a field that was not sent from one sent empty, which returns "".
    return "<absent>";
}

// Opens the app on a small bundle written to disk: a root page with the rows share, respring and
// more, and a second page with the row ask. Tests find rows by these ids, tap them and read the
// sheet that appears. Each test has its own scripted server.
class SupportActionsTest : public test::PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        test::installPackageDatabase("device.status");
        // The current settings are shared by the whole process. Pointing the paste service at the
        // local server here keeps uploads on this machine; TearDown resets it so that the next
        // test does not inherit a server that is gone.
        OvPServiceSettings settings;
        settings.pasteServiceBaseURL = server_.url("");
        OvPServiceSettings::setCurrent(settings);
        const fs::path bundle = root_ / "bundles/Support.bundle";
        test::writeText(bundle / "entry.plist", "{ entry = { cell = PSLinkCell; label = Support; bundle = Support; }; }");
        test::writeText(bundle / "Resources/Info.plist", "{ CFBundleIdentifier = com.test.support; }");
        test::writeText(bundle / "Resources/Root.plist",
                        "{ title = Support; items = ( { cell = PSGroupCell; },"
                        " { cell = PSButtonCell; label = Share; action = copyTweakList; id = share; },"
                        " { cell = PSButtonCell; label = Respring; action = respring; id = respring; },"
                        " { cell = PSLinkCell; label = More; detail = MoreController; id = more; } ); }");
        test::writeText(bundle / "Resources/More.plist",
                        "{ title = More; items = ( { cell = PSGroupCell; },"
                        " { cell = PSButtonCell; label = Ask; action = respringWithAlert; id = ask; } ); }");
        auto opened = SettingsApp::open(bundle.string());
        ASSERT_TRUE(opened) << opened.error().description;
        app_ = *opened;
    }
    // Undoes SetUp in reverse: the app is released while the settings and the base environment it
    // was opened in still stand, and the base class is torn down last.
    void TearDown() override {
        app_.reset();
        OvPServiceSettings::reset();
        PrefsTest::TearDown();
    }

    // Searches the top page alone, so a row of a page further down, or one not opened yet, gives
    // null.
    std::shared_ptr<PSSpecifier> rowOf(const std::string& identifier) const {
        for (const auto& row : app_->topPage()->specifiers()) {
            if (row && row->identifier() == identifier) return row;
        }
        return nullptr;
    }
    // Null when nothing is presented, and also when something other than an alert is, such as the
    // in-app browser. That makes "not null" usable as a wait condition.
    std::shared_ptr<UIAlertController> sheet() const {
        return std::dynamic_pointer_cast<UIAlertController>(app_->topPage()->presentedViewController());
    }
    // An action without a title becomes "", so the result keeps one entry per action in display
    // order and can be compared whole.
    static std::vector<std::string> titles(const UIAlertController& alert) {
        std::vector<std::string> out;
        for (const auto& action : alert.actions()) out.push_back(action->title().value_or(""));
        return out;
    }
    // Shares through the sheet's link choice and waits for the outcome sheet.
    std::shared_ptr<UIAlertController> upload() {
        // The checks here are EXPECT because gtest's ASSERT macros need a function returning void.
        // Callers therefore assert on the returned sheet, which is null if the wait timed out.
        EXPECT_TRUE(app_->tapRow(rowOf("share")));
        auto choice = sheet();
        EXPECT_TRUE(choice && choice->hostChooseActionTitled("link (ghostbin)"));
        EXPECT_TRUE(RunLoop::main().runUntil([this] { return sheet() != nullptr; }, kGuardSeconds));
        return sheet();
    }

    test::ScriptedHttpServer server_;
    std::shared_ptr<SettingsApp> app_;
};

TEST_F(SupportActionsTest, ChoosingTheListCopiesItAndSendsNothing) {
    // Starts from a clean pasteboard, so the list found at the end was put there by this choice.
    UIPasteboard::hostReset();
    ASSERT_TRUE(app_->tapRow(rowOf("share")));
    auto choice = sheet();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->preferredStyle(), UIAlertControllerStyle::ActionSheet);
    EXPECT_FALSE(choice->title());
    EXPECT_EQ(choice->message(), std::string(PSViewControllerTweaks::kChoiceMessage));
    EXPECT_EQ(titles(*choice), (std::vector<std::string>{"Cancel", "link (ghostbin)", "tweak list"}));
    EXPECT_EQ(choice->actions()[0]->style(), UIAlertActionStyle::Cancel);
    ASSERT_TRUE(choice->hostChooseActionTitled("tweak list"));
    // Lets queued work run first; otherwise an upload still waiting in the loop would be missed by
    // the check that no request was sent.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), OvPDeviceInformationManager::devicePackageListCondensed());
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(SupportActionsTest, UploadFollowsTheRedirectToThePaste) {
    // A 303 sends the client on to the new location with GET. The link handed to the user must be
    // that final address, not the one the form was posted to.
    server_.redirect("/paste/new", "/paste/abc123", 303);
    // The paste's page shows the whole list: larger than a version file may be, and fine.
    server_.reply("/paste/abc123", 200, "<html>" + std::string(size_t{300} << 10, 'x') + "</html>", "text/html");
    auto outcome = upload();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message(), std::string(PSViewControllerTweaks::kSuccessMessage));
    EXPECT_EQ(titles(*outcome), (std::vector<std::string>{"Open Link", "Close"}));
    EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), server_.url("/paste/abc123"));

    const auto requests = server_.requests();
    // Following the redirect adds further requests, so this asks for at least one and looks at the
    // first, which is the POST.
    ASSERT_GE(requests.size(), 1u);
    const auto& post = requests[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/paste/new");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
    EXPECT_EQ(post.header("User-Agent"), PSViewControllerTweaks::kUserAgent);
    // Compared after decoding, whereas Content-Length above counts the encoded bytes of the body.
    EXPECT_EQ(formField(post.body, "text"), OvPDeviceInformationManager::devicePackageListCondensed());
    EXPECT_EQ(formField(post.body, "expire"), "15d");
    EXPECT_EQ(formField(post.body, "lang"), "text");

    // "Open Link" shows the paste in the in-app browser, over the page.
    ASSERT_TRUE(outcome->hostChooseActionTitled("Open Link"));
    RunLoop::main().runUntilIdle();
    auto browser = std::dynamic_pointer_cast<SFSafariViewController>(app_->topPage()->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->URL()->absoluteString(), server_.url("/paste/abc123"));
    EXPECT_FALSE(browser->configuration()->entersReaderIfAvailable());
}

TEST_F(SupportActionsTest, FailedUploadsCopyTheListInstead) {
    // "status" is what the paste service answers, or the redirect's target when "redirect" is set.
    // "errorText" says whether the message goes on after the fixed failure text, which is expected
    // just for the refused connection, where no HTTP answer exists.
    struct Case { std::string base; int status; bool redirect; bool errorText; };
    const Case cases[] = {
        {server_.url(""), 200, false, false},  // taken, but no paste to link to
        {server_.url(""), 500, false, false},
        {server_.url(""), 404, true, false},   // redirected to a page that is not there
        {"http://127.0.0.1:1", 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base + " " + std::to_string(c.status));
        OvPServiceSettings settings;
        settings.pasteServiceBaseURL = c.base;
        OvPServiceSettings::setCurrent(settings);
        if (c.redirect) {
            server_.redirect("/paste/new", "/paste/gone", 302);
            server_.reply("/paste/gone", c.status, "");
        } else {
            server_.reply("/paste/new", c.status, "ok", "text/plain");
        }
        // Every case ends with the same list on the pasteboard, so without this marker a case that
        // copied nothing would pass on the previous one's result.
        UIPasteboard::generalPasteboard()->setString("before");
        auto outcome = upload();
        ASSERT_TRUE(outcome);
        const std::string failure = PSViewControllerTweaks::kFailureMessage;
        // The failure text must open the message. The size comparison after it then shows whether
        // anything was appended.
        ASSERT_EQ(outcome->message()->rfind(failure, 0), 0u);
        EXPECT_EQ(outcome->message()->size() > failure.size(), c.errorText) << *outcome->message();
        EXPECT_EQ(titles(*outcome), std::vector<std::string>{"Close"});
        EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), OvPDeviceInformationManager::devicePackageListCondensed());
        // Closes the outcome before the next case; a sheet left open would be taken for the next
        // one.
        outcome->hostChooseActionTitled("Close");
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(SupportActionsTest, FormValuesArriveUnchanged) {
    server_.redirect("/paste/new", "/paste/x", 302);
    server_.reply("/paste/x", 200, "x");
    // Mixes the form's own separators, a ready-made "%25" that must not be decoded twice, control
    // characters, and characters of two and three UTF-8 bytes.
    const std::string text = "a&b=c+d%25e f\n\u00e9\u2014;/?#[]@!$'()*,~\t";
    for (bool second : {false, true}) {
        UIPasteboard::generalPasteboard()->setString("");
        if (second) {
            PSViewControllerTweaks::_postTweakList(*app_->topPage(), text);
        } else {
            PSViewControllerTweaks::postTweakList(*app_->topPage(), text);
        }
        ASSERT_TRUE(RunLoop::main().runUntil([this] { return sheet() != nullptr; }, kGuardSeconds));
        // Each pass adds a POST and then the GET that follows the redirect, so the second request
        // from the end is this pass's POST, also on the second pass when four are recorded.
        const auto post = server_.requests().end()[-2];
        EXPECT_EQ(formField(post.body, "text"), text);
        EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
        // Read as unsigned char, a byte such as 0xC3 is 195 and fails the check. As a signed char
        // it would be negative and slip through.
        for (unsigned char c : post.body) EXPECT_LT(c, 0x80) << "the body is ASCII";
        // Only the second variant sends a browser's User-Agent.
        EXPECT_EQ(post.header("User-Agent") == PSViewControllerTweaks::kUserAgent, second);
        EXPECT_EQ(UIPasteboard::generalPasteboard()->string(), server_.url("/paste/x"));
        sheet()->hostChooseActionTitled("Close");
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(SupportActionsTest, RespringRecordsTheRelaunchAndRebuildsThePages) {
    // Holding the old page keeps it alive, so the rebuilt page cannot reuse its address and the
    // inequality below really means a new object.
    auto before = app_->topPage();
    ASSERT_TRUE(app_->tapRow(rowOf("respring")));
    EXPECT_EQ(app_->topPage()->presentedViewController(), nullptr);  // no question asked
    RunLoop::main().runUntilIdle();
    const auto relaunches = FBSSystemService::hostRelaunches();
    ASSERT_EQ(relaunches.size(), 1u);
    EXPECT_EQ(relaunches[0].reason, "RestartRenderServer");
    EXPECT_EQ(relaunches[0].options, 4u);
    EXPECT_FALSE(relaunches[0].target);
    EXPECT_EQ(app_->relaunchCount(), 1u);
    EXPECT_NE(app_->topPage(), before);
    EXPECT_EQ(app_->topPage()->title(), "Support");
    EXPECT_EQ(app_->navigationController()->viewControllers().size(), 1u);
}

TEST_F(SupportActionsTest, RespringAndReturnComesBackToThePage) {
    ASSERT_TRUE(app_->tapRow(rowOf("more")));
    auto more = app_->topPage();
    ASSERT_EQ(more->title(), "More");
    ASSERT_TRUE(app_->tapRow(rowOf("ask")));
    auto question = sheet();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), "Are you sure you want to respring?");
    EXPECT_EQ(titles(*question), (std::vector<std::string>{"Cancel", "Respring", "Respring & Return"}));
    EXPECT_EQ(question->actionTitled("Respring")->style(), UIAlertActionStyle::Destructive);
    EXPECT_EQ(question->actionTitled("Respring & Return")->style(), UIAlertActionStyle::Destructive);
    ASSERT_TRUE(question->hostChooseActionTitled("Respring & Return"));
    RunLoop::main().runUntilIdle();

    const auto relaunches = FBSSystemService::hostRelaunches();
    ASSERT_EQ(relaunches.size(), 1u);
    ASSERT_TRUE(relaunches[0].target);
    // The path names the row by its id, "more", not by its label "More". The same position is
    // stored in the user defaults.
    EXPECT_EQ(relaunches[0].target->absoluteString(), "prefs:root=Support&path=more");
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->objectForKey("kPreferencePositionKey").stringValue(),
              "prefs:root=Support&path=more");
    // Two controllers mean the root was rebuilt and the More page opened again on top of it; a
    // plain respring leaves one.
    ASSERT_EQ(app_->navigationController()->viewControllers().size(), 2u);
    EXPECT_NE(app_->topPage(), more);
    EXPECT_EQ(app_->topPage()->title(), "More");
}

TEST_F(SupportActionsTest, AskingAndCancellingRestartsNothing) {
    ASSERT_TRUE(app_->tapRow(rowOf("more")));
    ASSERT_TRUE(app_->tapRow(rowOf("ask")));
    ASSERT_TRUE(sheet()->hostChooseActionTitled("Cancel"));
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(FBSSystemService::hostRelaunches().empty());
    EXPECT_EQ(app_->relaunchCount(), 0u);
}

TEST_F(SupportActionsTest, ReturnWithoutASettingsApplicationHasNoTarget) {
    // With a plain UIApplication as the shared one, asking for a return still relaunches once, but
    // no position is recorded as its target.
    UIApplication::setSharedApplication(std::make_shared<UIApplication>());
    PSViewControllerRespring::respringWithReturn(*app_->topPage(), true);
    RunLoop::main().runUntilIdle();
    const auto relaunches = FBSSystemService::hostRelaunches();
    ASSERT_EQ(relaunches.size(), 1u);
    EXPECT_FALSE(relaunches[0].target);
}

TEST_F(SupportActionsTest, ATargetForAnotherBundleOrAMissingRowStopsAtTheRoot) {
    // "pages" is the depth of the navigation stack after the relaunch. The path is followed row by
    // row as far as it leads: "more/ask" opens More and stops there, giving 2.
    struct Case { std::string target; size_t pages; };
    const Case cases[] = {
        {"prefs:root=Other&path=more", 1},
        {"prefs:root=Support&path=nothing", 1},
        {"prefs:root=Support&path=more/ask", 2},  // "ask" is a button: nothing more opens
        {"prefs:root=Support&path=more", 2},
    };
    for (const auto& c : cases) {
        // Each relaunch starts again from the root, so cases do not build on each other: the last
        // one expects 2 pages although the one before it also ended with 2.
        app_->relaunch(Url::URLWithString(c.target));
        EXPECT_EQ(app_->navigationController()->viewControllers().size(), c.pages) << c.target;
    }
}

TEST_F(SupportActionsTest, AFixtureBundlesRespringRowIsAnswered) {
    auto app = SettingsApp::open(test::dataPath("fixtures/bundles/05-sshicon").string());
    ASSERT_TRUE(app) << app.error().description;
    // The row is not tapped here; opening the bundle must simply record no fallback message that
    // mentions respring.
    for (const auto& message : (*app)->fallbacks()) EXPECT_EQ(message.find("respring"), std::string::npos) << message;
}

}  // namespace
}  // namespace ovp
