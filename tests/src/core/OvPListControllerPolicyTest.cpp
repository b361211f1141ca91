// The policy prompt of a page whose specifier carries a policy: shown without buttons on each
// appearance until answered, "Agree"/"Disagree" after the duration, answers kept per bundle in
// the one shared file (two bundles answering interleaved keep both), guarded rows disabled on
// refusal now and on every later appearance, and the "Policy" button.
#include <gtest/gtest.h>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPPolicyAgreements.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;

// Fixture for policy tests. A test first calls writeBundle, which fills the test bundle and opens
// the app, and only then openPage, because openPage works through app. The prompt, the rows and
// the button are then read from the page that openPage returns, with leave and another openPage
// standing for a later visit.
class OvPListControllerPolicyTest : public test::CorePageTest {
protected:
    // The policy keys are merged into the link row on Root, not into the Private page, because the
    // page reads its policy from the specifier that pushed it. The helper must stay void, since
    // ASSERT_TRUE returns without a value.
    void writeBundle(Dictionary policy) {
        Dictionary link{{"cell", Value("PSLinkCell")}, {"label", Value("Private")},
                        {"detail", Value("OvPListController")}, {"pushToPlist", Value("Private")}};
        for (const auto& [key, value] : policy) link.set(key, value);
        files.addPage("Root", {Value(std::move(link))});
        files.addPage("Private", {
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Share")}, {"key", Value("share")},
                  {"defaults", Value(test::CoreTestBundle::kIdentifier)}}),
            item({{"cell", Value("PSSwitchCell")}, {"label", Value("Other")}, {"key", Value("other")},
                  {"defaults", Value(test::CoreTestBundle::kIdentifier)}}),
        });
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
    }
    // A null duration leaves policyDuration out, so the page's own waiting time applies; a
    // duration of 0 is not null and is written as 0. The disable key "share" names the first row
    // of Private, the row shareEnabled looks at.
    static Dictionary fullPolicy(Value duration = Value()) {
        Dictionary policy{{"policyTitle", Value("Privacy")}, {"policyMessage", Value("We share nothing.")},
                          {"policyDisableKey", Value("share")}};
        if (!duration.isNull()) policy.set("policyDuration", duration);
        return policy;
    }
    // Draining the loop after the tap lets queued work, such as presenting the prompt, finish
    // before the page is inspected. The result is null when the top page is of another class.
    std::shared_ptr<OvPListController> openPage() {
        EXPECT_TRUE(app->tapRow(app->rootPage()->specifiers().front()));
        RunLoop::main().runUntilIdle();
        return std::dynamic_pointer_cast<OvPListController>(app->topPage());
    }
    // A prompt still on screen is dismissed before going back, and the loop is drained after each
    // step so that the next openPage starts from the settled root page.
    void leave() {
        if (auto presented = app->topPage()->presentedViewController()) presented->dismissViewControllerAnimated(false);
        RunLoop::main().runUntilIdle();
        app->goBack();
        RunLoop::main().runUntilIdle();
    }
    // Null means that nothing is presented, or something other than an alert, so tests use it both
    // to find the prompt and to prove its absence.
    static std::shared_ptr<UIAlertController> alertOf(const std::shared_ptr<OvPListController>& page) {
        return std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
    }
    static std::vector<std::string> titles(const std::shared_ptr<UIAlertController>& alert) {
        std::vector<std::string> result;
        for (const auto& action : alert->actions()) result.push_back(action->title().value_or(""));
        return result;
    }
    // A disabled row collapses to no height.
    static bool shareEnabled(const std::shared_ptr<OvPListController>& page) {
        // A row without a height yields a null value, which differs from 0 and so counts as
        // enabled.
        return page->specifiers().front()->propertyForKey(PSTableCellHeightKey) != Value(0);
    }

    std::shared_ptr<SettingsApp> app;
};

TEST_F(OvPListControllerPolicyTest, RefusingDisablesTheGuardedRowsNowAndLater) {
    writeBundle(fullPolicy());
    auto page = openPage();
    ASSERT_TRUE(page);
    auto alert = alertOf(page);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Privacy");
    EXPECT_TRUE(alert->actions().empty());  // cannot be closed yet
    // The two steps bracket the default wait: nothing at 9.9 seconds, both buttons at 10.1.
    RunLoop::main().advance(9.9);
    EXPECT_TRUE(alert->actions().empty());
    RunLoop::main().advance(0.2);
    EXPECT_EQ(titles(alert), (std::vector<std::string>{"Agree", "Disagree"}));
    ASSERT_TRUE(alert->hostChooseActionTitled("Disagree"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(OvPPolicyAgreements::answerOf(test::CoreTestBundle::kIdentifier), false);
    EXPECT_FALSE(shareEnabled(page));

    leave();
    // The answer was given on the earlier visit, so the disabled row seen here has to come from
    // the stored refusal.
    page = openPage();
    EXPECT_FALSE(alertOf(page));  // answered: no prompt
    EXPECT_FALSE(shareEnabled(page));
    // The button shows the text again with the delayed choices.
    auto button = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Policy");
    ASSERT_TRUE(button->hostPress());
    ASSERT_TRUE(alertOf(page));
    // Nothing advances the clock after the press, so the reopened prompt is still waiting for its
    // buttons, just as on the first visit.
    EXPECT_TRUE(alertOf(page)->actions().empty());
}

TEST_F(OvPListControllerPolicyTest, AgreeingIsSilentAfterwardsAndTheButtonOnlyDismisses) {
    writeBundle(fullPolicy(Value(int64_t{0})));
    auto page = openPage();
    auto alert = alertOf(page);
    ASSERT_TRUE(alert);
    RunLoop::main().runUntilIdle();  // duration 0: the buttons come at once
    ASSERT_TRUE(alert->hostChooseActionTitled("Agree"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(OvPPolicyAgreements::answerOf(test::CoreTestBundle::kIdentifier), true);
    EXPECT_TRUE(shareEnabled(page));

    leave();
    page = openPage();
    EXPECT_FALSE(alertOf(page));
    // The action is sent by its selector name with the button as sender, instead of through
    // hostPress.
    page->performSelector("policyAlert:", Value(page->navigationItem()->rightBarButtonItem()));
    ASSERT_TRUE(alertOf(page));
    // After an agreement there is nothing left to decide, so the single button is there without
    // any wait.
    EXPECT_EQ(titles(alertOf(page)), std::vector<std::string>{"Dismiss"});
}

TEST_F(OvPListControllerPolicyTest, NoMessageMeansNoPromptButTheButtonStays) {
    writeBundle(Dictionary{{"policyTitle", Value("Privacy")}});
    auto page = openPage();
    EXPECT_FALSE(alertOf(page));
    auto button = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    // The press is accepted although there is no text to show; a title alone earns the button, and
    // the message is what earns an alert.
    ASSERT_TRUE(button->hostPress());
    EXPECT_FALSE(alertOf(page));
}

TEST_F(OvPListControllerPolicyTest, BundlesKeepSeparateAnswersInTheOneFile) {
    // Other tweaks answered before and answer in between; a stale copy must not drop them.
    ASSERT_TRUE(OvPPolicyAgreements::store("com.other.one", true));
    writeBundle(fullPolicy(Value(int64_t{0})));
    auto page = openPage();
    RunLoop::main().runUntilIdle();
    // This store happens while the prompt is open. "Agree" therefore has to add its answer to the
    // file as it is now, not to a copy taken when the page appeared.
    ASSERT_TRUE(OvPPolicyAgreements::store("com.other.two", false));
    ASSERT_TRUE(alertOf(page)->hostChooseActionTitled("Agree"));
    RunLoop::main().runUntilIdle();
    Dictionary answers = OvPPolicyAgreements::read();
    EXPECT_EQ(answers.get("com.other.one"), Value(true));
    EXPECT_EQ(answers.get("com.other.two"), Value(false));
    EXPECT_EQ(answers.get(test::CoreTestBundle::kIdentifier), Value(true));
    // An empty bundle identifier is refused, as there is no key to keep the answer under.
    EXPECT_FALSE(OvPPolicyAgreements::store("", true));
    // An unreadable file counts as no answers, and the next answer replaces it whole.
    auto path = DeviceRoot::hostPath(OvPPolicyAgreements::kAgreementsPath);
    ASSERT_TRUE(path);
    test::writeText(*path, "garbage");
    // This bundle had answered true, so a missing answer here shows that the damaged file is what
    // was consulted.
    EXPECT_FALSE(OvPPolicyAgreements::answerOf("com.other.one"));
    ASSERT_TRUE(OvPPolicyAgreements::store("com.other.one", false));
    EXPECT_EQ(OvPPolicyAgreements::answerOf("com.other.one"), false);
}

}  // namespace
}  // namespace ovp
