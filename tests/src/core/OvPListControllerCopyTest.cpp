// "Copy To" on a page opened from a row that lists destinations: the sheet from the bar button
// and from a long press, the copy onto converted keys with one save and each notification
// once, the "-1" fan-out, and a value the tweak wrote meanwhile surviving the copy.
#include <gtest/gtest.h>

#include "platform/foundation/defaults/PreferenceStore.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/loop/ManualClock.h"
#include "platform/foundation/loop/RunLoop.h"
#include "platform/foundation/notify/DarwinNotifyCenter.h"
#include "platform/prefs/app/SettingsApp.h"
#include "platform/prefs/cells/PSTableCell.h"
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIBarButtonItem.h"
#include "platform/ui/navigation/UINavigationItem.h"
#include "platform/ui/navigation/UIPopoverPresentationController.h"
#include "src/core/OvPListController.h"
#include "src/core/OvPPreferenceFile.h"
#include "tests/src/core/CorePageTest.h"
#include "tests/src/core/CoreTestBundle.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::item;
// The rows and file() share this domain, so a copied key can be read straight from the store.
constexpr const char* kDomain = test::CoreTestBundle::kIdentifier;

// Leaves out the default and the notification when none is given, instead of storing an empty
// entry. The row "empty1" needs this: it has neither a stored value nor a default to copy.
Value row(const char* cell, const char* label, const char* key, Value defaultValue, const char* notification) {
    Dictionary entries{{"cell", Value(cell)}, {"label", Value(label)}, {"key", Value(key)},
                       {"defaults", Value(kDomain)}};
    if (!defaultValue.isNull()) entries.set("default", defaultValue);
    if (notification) entries.set("PostNotification", Value(notification));
    return Value(std::move(entries));
}

// Keeps the manual clock of the base class, because the notifications are posted after a delay
// that the test has to step over itself.
class OvPListControllerCopyTest : public test::CorePageTest {
protected:
    // Opens the profile page from the root page's link row, which lists `destinations`.
    void open(Dictionary destinations) {
        // The list maps each title in the sheet to the number that goes into the keys, given as a
        // string or an integer.
        files.addPage("Root", {item({{"cell", Value("PSLinkCell")}, {"label", Value("Profile 1")},
                                     {"detail", Value("OvPListController")}, {"pushToPlist", Value("Profile")},
                                     {"copyToTitlesAndKeys", Value(std::move(destinations))}})});
        // Each key covers one case of the conversion: "enabled1" and "color1" change their digit,
        // "title" has none, and "a1b2" gives "12", which does not occur in it, so the key stays.
        // The first two rows share a notification to show that it is posted once.
        files.addPage("Profile", {
            row("PSSwitchCell", "Enabled", "enabled1", Value(true), "com.example.tweak/profile"),
            row("PSEditTextCell", "Colour", "color1", Value("#FF0000"), "com.example.tweak/profile"),
            row("PSEditTextCell", "Title", "title", Value("Mine"), "com.example.tweak/title"),
            row("PSEditTextCell", "Odd", "a1b2", Value("odd"), nullptr),
            row("PSEditTextCell", "Empty", "empty1", Value(), "com.example.tweak/empty"),
        });
        auto opened = SettingsApp::open(files.path().string());
        ASSERT_TRUE(opened) << opened.error().description;
        app = *opened;
        // The page has to be opened through the row, because the destinations stand on the row and
        // not in the Profile plist.
        ASSERT_TRUE(app->tapRow(app->rootPage()->specifiers().front()));
        page = std::dynamic_pointer_cast<OvPListController>(app->topPage());
        ASSERT_TRUE(page);
    }
    std::shared_ptr<UIAlertController> sheet() {
        return std::dynamic_pointer_cast<UIAlertController>(page->presentedViewController());
    }
    // A domain that cannot be read counts as empty, so a test can ask for a key without checking
    // first.
    Dictionary file() {
        auto content = PreferenceStore::read(kDomain);
        return content ? *content : Dictionary();
    }
    // Moves the clock one second on, past the delay of the queue, and returns what has been posted
    // since the record was last cleared.
    std::vector<std::string> postedAfterTheDelay() {
        RunLoop::main().advance(1.0);
        return DarwinNotifyCenter::center().postedNotifications();
    }

    std::shared_ptr<SettingsApp> app;
    std::shared_ptr<OvPListController> page;
};

TEST_F(OvPListControllerCopyTest, TheBarButtonCopiesEveryRowToTheChosenNumber) {
    open(Dictionary{{"Profile 2", Value("2")}, {"Profile 3", Value(int64_t{3})}});
    // The stored false differs from the row's default of true, so a false in "enabled3" proves
    // that the stored value was copied.
    page->setPreferenceValue(Value(false), "enabled1", true);
    // The tweak writes a key of its own after the page loaded; the copy must not lose it.
    ASSERT_TRUE(PreferenceStore::setValue(kDomain, "fromTweak", Value(int64_t{7})));

    auto button = page->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Copy To");
    ASSERT_TRUE(button->hostPress());
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "Copy To");
    // One action for each destination, and Cancel at the end.
    ASSERT_EQ(shown->actions().size(), 3u);
    EXPECT_EQ(shown->actions()[0]->title(), "Profile 2");
    EXPECT_EQ(shown->actions()[1]->title(), "Profile 3");
    EXPECT_EQ(shown->actions()[2]->title(), "Cancel");
    EXPECT_EQ(shown->popoverPresentationController()->barButtonItem(), button);  // anchored for large screens
    // Empties the record, so that the list checked at the end starts with the copy.
    DarwinNotifyCenter::center().clearPostedNotifications();
    ASSERT_TRUE(shown->hostChooseActionTitled("Profile 3"));
    RunLoop::main().runUntilIdle();

    Dictionary stored = file();
    EXPECT_EQ(stored.get("enabled3"), Value(false));  // the stored value
    EXPECT_EQ(stored.get("color3"), Value("#FF0000"));  // the default when nothing is stored
    EXPECT_EQ(stored.get("a1b2"), Value("odd"));  // its own key, its own value
    EXPECT_TRUE(stored.get("empty3").isNull());  // no value and no default: no key
    // Without digits the key has no counterpart, so the row is skipped, and its notification is
    // missing from the list below as well.
    EXPECT_TRUE(stored.get("title").isNull());
    EXPECT_EQ(stored.get("fromTweak"), Value(int64_t{7}));
    // The row "empty1" writes no key but still posts, because its key does have a counterpart,
    // "empty3".
    EXPECT_EQ(postedAfterTheDelay(), (std::vector<std::string>{"com.example.tweak/profile", "com.example.tweak/empty"}));
}

TEST_F(OvPListControllerCopyTest, MinusOneCopiesToEveryOtherDestination) {
    // The entry "-1" stands for the other entries of the list, here 1 and 2, one given as a string
    // and one as an integer.
    open(Dictionary{{"One", Value("1")}, {"All", Value("-1")}, {"Two", Value(int64_t{2})}});
    page->performSelector("copyToPressed:", Value());
    ASSERT_TRUE(sheet());
    ASSERT_TRUE(sheet()->hostChooseActionTitled("All"));
    RunLoop::main().runUntilIdle();
    Dictionary stored = file();
    // The page's own number is in the list too, so its default is now written out under
    // "enabled1".
    EXPECT_EQ(stored.get("enabled1"), Value(true));
    EXPECT_EQ(stored.get("enabled2"), Value(true));
    EXPECT_EQ(stored.get("color2"), Value("#FF0000"));
    // Taken as a plain number, "-1" would turn "enabled1" into "enabled-1".
    EXPECT_TRUE(stored.get("enabled-1").isNull());
    // Each destination queued the name; the queue posts it once.
    EXPECT_EQ(postedAfterTheDelay(), (std::vector<std::string>{"com.example.tweak/profile", "com.example.tweak/empty"}));
}

// Drives the recognizer through its states by hand. Only the start of the press may open the
// sheet, and only the pressed row is copied.
TEST_F(OvPListControllerCopyTest, ALongPressCopiesThatRowOnlyOncePerPress) {
    open(Dictionary{{"Profile 2", Value("2")}});
    // The table makes its cells during layout, so without this the lookup below may find none.
    page->table()->layoutIfNeeded();
    auto colour = page->specifiers()[1];
    auto cell = std::dynamic_pointer_cast<PSTableCell>(page->table()->cellForRowAtIndexPath(page->indexPathForSpecifier(colour)));
    ASSERT_TRUE(cell);
    // Calls the page's longPressed: on each change of state. It sits on the cell, which is also
    // where the sheet is anchored.
    auto press = UIGestureRecognizer::make<UILongPressGestureRecognizer>(page, "longPressed:");
    cell->addGestureRecognizer(press);

    press->setState(UIGestureRecognizerState::Began);
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->popoverPresentationController()->sourceView(), cell);
    press->setState(UIGestureRecognizerState::Changed);  // no second sheet over the first
    // Being the same object, the sheet was neither replaced nor opened again.
    EXPECT_EQ(sheet(), shown);
    ASSERT_TRUE(shown->hostChooseActionTitled("Profile 2"));
    RunLoop::main().runUntilIdle();
    press->setState(UIGestureRecognizerState::Ended);
    // Choosing an action closed the sheet, and the end of the press must not bring it back.
    EXPECT_FALSE(sheet());

    Dictionary stored = file();
    EXPECT_EQ(stored.get("color2"), Value("#FF0000"));
    // The Enabled row has a counterpart too, but it was not the row pressed.
    EXPECT_TRUE(stored.get("enabled2").isNull());
}

// The root page was not opened from a row with destinations, so both ways to the sheet, the
// button's action and the one for a single row, must do nothing.
TEST_F(OvPListControllerCopyTest, WithoutDestinationsNothingIsShown) {
    files.addPage("Root", {row("PSEditTextCell", "Colour", "color1", Value("#FF0000"), nullptr)});
    auto opened = SettingsApp::open(files.path().string());
    ASSERT_TRUE(opened);
    auto root = std::dynamic_pointer_cast<OvPListController>((*opened)->topPage());
    ASSERT_TRUE(root);
    root->performSelector("copyToPressed:", Value());
    root->performSelector("copyAlertForSpecifier:", Value(root->specifiers().front()));
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace
}  // namespace ovp
