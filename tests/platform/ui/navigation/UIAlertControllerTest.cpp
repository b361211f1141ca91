// Alerts and action sheets: a choice dismisses the alert, then runs the action's handler.
#include <gtest/gtest.h>

#include "platform/ui/views/UIActivityIndicatorView.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/views/UIWindow.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// Puts a page into a visible key window, because the tests check whether the page and the
// controllers shown on it have appeared. What a test presents goes up from this page.
class UIAlertControllerTest : public test::ViewsTest {
protected:
    void SetUp() override {
        test::ViewsTest::SetUp();
        page = std::make_shared<UIViewController>();
        page->init();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(page);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<UIViewController> page;
    std::shared_ptr<UIWindow> window;
};

TEST_F(UIAlertControllerTest, HandlersRunAfterTheAlertIsDismissed) {
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, "Copy To", UIAlertControllerStyle::ActionSheet);
    std::vector<std::string> log;
    // The handler notes what page presents at the moment it runs, so the log captures the order of
    // dismissal and handler and not only the fact that it ran.
    auto copy = UIAlertAction::actionWithTitle("Profile 2", UIAlertActionStyle::Default, [&](const auto& action) {
        // By the time the handler runs, the sheet is gone.
        log.push_back(*action->title() + (page->presentedViewController() ? " shown" : " dismissed"));
    });
    ASSERT_TRUE(sheet->addAction(copy));
    ASSERT_TRUE(sheet->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel)));
    // A second action of the cancel style is refused and not added, which is why the count below
    // is 2 after three attempts.
    EXPECT_FALSE(sheet->addAction(UIAlertAction::actionWithTitle("Again", UIAlertActionStyle::Cancel)));
    EXPECT_EQ(sheet->actions().size(), 2u);

    EXPECT_FALSE(sheet->hostChooseAction(copy));  // not on screen yet
    page->presentViewController(sheet, true);
    EXPECT_EQ(sheet->presentingViewController(), page);
    EXPECT_TRUE(page->isAppeared());  // an alert leaves its presenter on screen
    // Looking the action up by its title leads to the same action as copy, so its handler runs.
    ASSERT_TRUE(sheet->hostChooseActionTitled("Profile 2"));
    EXPECT_EQ(page->presentedViewController(), nullptr);  // gone at once
    EXPECT_TRUE(log.empty());                             // the handler waits for the dismissal
    runNextTurn();
    // One entry only: the choice refused before the sheet was presented did not leave its handler
    // waiting.
    EXPECT_EQ(log, std::vector<std::string>{"Profile 2 dismissed"});
    EXPECT_FALSE(sheet->hostChooseAction(copy));  // a dismissed alert takes no more taps
}

// A prompt's handler reads the typed text through a weak reference to the alert: the alert is
// still there when the handler runs, though nothing else holds it any more.
TEST_F(UIAlertControllerTest, AHandlerFindsItsAlertAfterTheLastOtherOwnerLetGo) {
    auto prompt = UIAlertController::alertControllerWithTitle("Create New Backup:", "Backup Name",
                                                              UIAlertControllerStyle::Alert);
    prompt->addTextFieldWithConfigurationHandler([](UITextField& field) { field.setText("Mine"); });
    std::weak_ptr<UIAlertController> weakPrompt = prompt;
    std::string typed = "(no alert)";
    prompt->addAction(UIAlertAction::actionWithTitle("Create Backup", UIAlertActionStyle::Default, [&](const auto&) {
        if (auto alert = weakPrompt.lock()) typed = alert->textFields().front()->text();
    }));
    page->presentViewController(prompt, true);
    ASSERT_TRUE(prompt->hostChooseActionTitled("Create Backup"));
    prompt.reset();
    runNextTurn();
    EXPECT_EQ(typed, "Mine");
    EXPECT_TRUE(weakPrompt.expired()) << "the alert is let go once its handler ran";
}

TEST_F(UIAlertControllerTest, AHandlerReadsItsAlertWhenNothingElseHoldsIt) {
    auto alert = UIAlertController::alertControllerWithTitle("Add", "Address", UIAlertControllerStyle::Alert);
    alert->addTextFieldWithConfigurationHandler([](UITextField& field) { field.setText("typed"); });
    WeakRef<UIAlertController> weakAlert(alert);
    std::string read = "nothing";
    alert->addAction(UIAlertAction::actionWithTitle("Go", UIAlertActionStyle::Default, [&](const auto&) {
        auto shown = weakAlert.lock();
        read = shown ? shown->textFields().front()->text() : "the alert was gone";
    }));
    page->presentViewController(alert, true);
    auto go = alert->actions().front();
    alert.reset();  // the presenting page is the only owner now, as in the preview
    ASSERT_TRUE(weakAlert.lock()->hostChooseAction(go));
    runNextTurn();
    EXPECT_EQ(read, "typed");
    EXPECT_EQ(weakAlert.lock(), nullptr);  // released once the handler ran
}

// Goes through the ways a choice can fail on a presented alert: first no action has that title,
// then the action exists but is disabled. The alert stays up until an enabled action is chosen.
TEST_F(UIAlertControllerTest, AnAlertWithoutEnabledActionsCannotBeClosed) {
    auto alert = UIAlertController::alertControllerWithTitle("Policy", "Text", UIAlertControllerStyle::Alert);
    page->presentViewController(alert, true);
    EXPECT_FALSE(alert->hostChooseActionTitled("Agree"));
    auto agree = UIAlertAction::actionWithTitle("Agree", UIAlertActionStyle::Default);
    agree->setEnabled(false);
    // Actions can be added while the alert is already on screen.
    alert->addAction(agree);
    EXPECT_FALSE(alert->hostChooseAction(agree));
    EXPECT_EQ(page->presentedViewController(), alert);
    // The flag is read when the choice is made, so changing it after addAction still counts.
    agree->setEnabled(true);
    EXPECT_TRUE(alert->hostChooseAction(agree));
}

TEST_F(UIAlertControllerTest, TextFieldsAndContentByKey) {
    auto alert = UIAlertController::alertControllerWithTitle("Create New Backup:", "Backup Name",
                                                             UIAlertControllerStyle::Alert);
    // The handler runs on the new field within this call, before anything is presented, so its
    // text can be read straight away.
    auto field = alert->addTextFieldWithConfigurationHandler([](UITextField& textField) {
        textField.setText("Backup (1)");
        textField.setKeyboardType(UIKeyboardType::Default);
    });
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->text(), "Backup (1)");
    EXPECT_EQ(field->superview(), alert->view());
    auto sheet = UIAlertController::alertControllerWithTitle(std::nullopt, std::nullopt,
                                                             UIAlertControllerStyle::ActionSheet);
    // Only the alert style takes text fields; an action sheet answers null, and here the handler
    // is empty too.
    EXPECT_EQ(sheet->addTextFieldWithConfigurationHandler({}), nullptr);

    // The activity content of the alert helpers: a controller set by key, shown inside.
    auto content = std::make_shared<UIViewController>();
    content->init();
    auto spinner = std::make_shared<UIActivityIndicatorView>();
    spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);
    spinner->startAnimating();
    content->view()->addSubview(spinner);
    // Setting the controller by key does more than store it: the content becomes a child of the
    // alert and its view goes in somewhere below the alert's view.
    alert->performSelector("setValue:forKey:", content, "contentViewController");
    EXPECT_EQ(alert->performSelector("valueForKey:", "contentViewController").object(), content);
    EXPECT_EQ(content->parentViewController(), alert);
    EXPECT_TRUE(content->view()->isDescendantOfView(alert->view().get()));
    page->presentViewController(alert, false);
    // The content is never presented itself; it appears because its parent does.
    EXPECT_TRUE(content->isAppeared());  // it shows with the alert
    // An empty value clears the key and also undoes the parent link, even while the alert is on
    // screen.
    alert->setValueForKey(Value(), "contentViewController");
    EXPECT_EQ(alert->contentViewController(), nullptr);
    EXPECT_EQ(content->parentViewController(), nullptr);
}

}  // namespace
}  // namespace ovp
