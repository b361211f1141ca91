// Appearance settings: class-wide values that reach views as they move into a hierarchy,
// scoped to container classes.
#include <gtest/gtest.h>

#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/controls/UISwitch.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/controls/UITextField.h"
#include "platform/ui/navigation/UIViewController.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

// Makes settings through UIAppearance::forClass, then attaches views to page views and compares
// the colours they end up with. Values are taken on when a view enters a hierarchy, so each
// setting has to precede the attachment it is meant to affect. The page classes are empty because
// scopes match on class identity and inheritance alone. Settings are shared by the whole process,
// and the fixture resets the toolkit around each test so that none carries over.
class AppearancePageX : public UIViewController {
    OVP_CLASS(AppearancePageX, UIViewController)
};
OVP_DEFINE_CLASS(AppearancePageX) {}

class AppearancePageY : public UIViewController {
    OVP_CLASS(AppearancePageY, UIViewController)
};
OVP_DEFINE_CLASS(AppearancePageY) {}

// Exists to show that a scope naming a class also covers its subclasses.
class AppearancePageXChild : public AppearancePageX {
    OVP_CLASS(AppearancePageXChild, AppearancePageX)
};
OVP_DEFINE_CLASS(AppearancePageXChild) {}

using UIAppearanceTest = test::ViewsTest;

// A switch made after the setting and put into a row of the page's view.
std::shared_ptr<UISwitch> switchInside(const std::shared_ptr<UIViewController>& page) {
    auto row = UIView::make({0, 0, 320, 44});
    auto control = std::make_shared<UISwitch>();
    row->addSubview(control);  // not yet in any page
    // The control enters the page as a descendant of the row being added, so the setting has to
    // reach nested views, not just the view passed to addSubview.
    page->view()->addSubview(row);
    return control;
}

TEST_F(UIAppearanceTest, ScopedSettingsReachOnlyTheirPages) {
    auto pageX = std::make_shared<AppearancePageX>();
    auto pageY = std::make_shared<AppearancePageY>();
    auto pageXChild = std::make_shared<AppearancePageXChild>();
    UIAppearance::forClass<UISwitch>({Class::of<AppearancePageX>()})->setOnTintColor(UIColor::redColor());

    EXPECT_TRUE(UIColor::equal(switchInside(pageX)->onTintColor(), UIColor::redColor()));
    // Null means the switch was given no colour, since the one setting is scoped to the other page
    // class.
    EXPECT_EQ(switchInside(pageY)->onTintColor(), nullptr);
    EXPECT_TRUE(UIColor::equal(switchInside(pageXChild)->onTintColor(), UIColor::redColor()));  // a kind of X

    // A page's view reaches its page through the navigation controller that shows it too.
    auto navigation = std::make_shared<UINavigationController>();
    auto shown = std::make_shared<AppearancePageX>();
    navigation->initWithRootViewController(shown);
    // The result is unused; asking for the view gets the navigation controller's view loaded
    // before the switch goes into the shown page.
    navigation->view();
    EXPECT_TRUE(UIColor::equal(switchInside(shown)->onTintColor(), UIColor::redColor()));

    // Removing the setting leaves given values alone and gives new views none.
    auto kept = switchInside(pageX);
    // Null for the same class and scope clears the setting. The kept switch was attached earlier
    // and stays red, because clearing does not revisit views that already took the value.
    UIAppearance::forClass<UISwitch>({Class::of<AppearancePageX>()})->setOnTintColor(nullptr);
    EXPECT_TRUE(UIColor::equal(kept->onTintColor(), UIColor::redColor()));
    EXPECT_EQ(switchInside(pageX)->onTintColor(), nullptr);
}

TEST_F(UIAppearanceTest, ValuesSetOnTheViewWin) {
    auto page = std::make_shared<AppearancePageX>();
    UIAppearance::forClass<UISwitch>({Class::of<AppearancePageX>()})->setOnTintColor(UIColor::redColor());
    auto control = std::make_shared<UISwitch>();
    // Set before attaching, so the matching red setting meets a view that already has a value and
    // must leave it green.
    control->setOnTintColor(UIColor::greenColor());
    page->view()->addSubview(control);
    EXPECT_TRUE(UIColor::equal(control->onTintColor(), UIColor::greenColor()));
}

TEST_F(UIAppearanceTest, TheNearerClassAndTheLongerScopeWin) {
    auto page = std::make_shared<AppearancePageX>();
    // Both tint settings match the table, and the UIView one is made second. Green therefore shows
    // that the nearer class decides, not the latest call.
    UIAppearance::forClass<UITableView>({Class::of<AppearancePageX>()})->setTintColor(UIColor::greenColor());
    UIAppearance::forClass<UIView>({Class::of<AppearancePageX>()})->setTintColor(UIColor::redColor());
    UIAppearance::forClass<UIView>()->setBackgroundColor(UIColor::grayColor());
    UIAppearance::forClass<UIView>({Class::of<AppearancePageX>()})->setBackgroundColor(UIColor::blueColor());
    auto table = UIView::make<UITableView>();
    auto plain = UIView::make();
    page->view()->addSubview(table);
    page->view()->addSubview(plain);
    EXPECT_TRUE(UIColor::equal(table->ownTintColor(), UIColor::greenColor()));  // UITableView over UIView
    EXPECT_TRUE(UIColor::equal(plain->ownTintColor(), UIColor::redColor()));
    EXPECT_TRUE(UIColor::equal(plain->backgroundColor(), UIColor::blueColor()));  // scoped over unscoped
    auto outside = UIView::make();
    // Attaching is what triggers the settings, so the view needs a parent. This parent belongs to
    // no page, which leaves the unscoped grey as the only background setting that matches.
    UIView::make()->addSubview(outside);
    EXPECT_TRUE(UIColor::equal(outside->backgroundColor(), UIColor::grayColor()));
}

TEST_F(UIAppearanceTest, AlertScopeReachesAlertViewsByName) {
    // As the pages do it, by selector: [[UITextField appearanceWhenContainedInInstancesOfClasses:@[UIAlertController]] setTextColor:]
    auto proxy = Class::of<UITextField>()
                     ->performSelector("appearanceWhenContainedInInstancesOfClasses:", Array{"UIAlertController"})
                     .object();
    ASSERT_NE(proxy, nullptr);
    proxy->performSelector("setTextColor:", UIColor::orangeColor());
    UIAppearance::forClass<UIView>({Class::of<UIAlertController>()})->setTintColor(UIColor::orangeColor());

    auto alert = UIAlertController::alertControllerWithTitle("Name", std::nullopt, UIAlertControllerStyle::Alert);
    // The empty handler configures nothing, so the orange text can come only from the setting made
    // through the proxy.
    auto field = alert->addTextFieldWithConfigurationHandler({});
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(UIColor::equal(field->textColor(), UIColor::orangeColor()));
    // The scope covers the controller's own root view as well as the views inside it.
    EXPECT_TRUE(UIColor::equal(alert->view()->tintColor(), UIColor::orangeColor()));
    auto elsewhere = UIView::make<UITextField>();
    std::make_shared<AppearancePageY>()->view()->addSubview(elsewhere);
    // Outside an alert the field shows black, its colour when no setting applies, rather than null
    // as an unset switch tint does.
    EXPECT_TRUE(UIColor::equal(elsewhere->textColor(), UIColor::blackColor()));
}

}  // namespace
}  // namespace ovp
