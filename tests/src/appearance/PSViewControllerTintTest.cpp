// The page tint: where it comes from (specifier, then the global tint of a bundle), what
// switching it on sets (navigation bar two controllers up, class-scoped controls, alerts, the
// page's view, the optional hook) and what switching off or having no tint clears.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/host/UIHost.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/views/UIView.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/util/UIColorOvPreferences.h"
#include "tests/support/TestSupport.h"

namespace ovp {

// A page that answers `bundle` (as list pages do) and the optional track-colour hook.
class TintTestPage : public PSViewController {
    OVP_CLASS(TintTestPage, PSViewController)
public:
    // Gives the path and not the Bundle object, or an empty string when the page has no bundle.
    std::string bundlePath() const { return bundle() ? bundle()->bundlePath() : std::string(); }
    void setSegmentedSliderTrackColor(const std::shared_ptr<UIColor>& color) {
        // Counting the calls separately tells a call with a null colour from no call at all.
        ++hookCalls;
        hookColor = color;
    }
    int hookCalls = 0;
    std::shared_ptr<UIColor> hookColor;
};
OVP_DEFINE_CLASS(TintTestPage) {
    // Makes both methods reachable by selector name. The name "bundle" is bound to the method that
    // returns the path string.
    builder.method("bundle", OVP_IMPL(bundlePath))
        .method("setSegmentedSliderTrackColor:", OVP_IMPL(setSegmentedSliderTrackColor));
}

namespace {

using T = PSViewControllerTint;

std::string hexOf(const std::shared_ptr<UIColor>& color) {
    // A missing colour becomes the text "none", so a failed comparison prints something readable.
    return color ? UIColorOvPreferences::ovp_hexStringFromColor(color) : std::string("none");
}

class PSViewControllerTintTest : public ::testing::Test {
protected:
    void SetUp() override { UIHost::reset(); }
    // Writes a globals.plist holding nothing but the tint, then opens the folder as a bundle. The
    // file name is fixed, so two bundles with different tints need two folders.
    std::shared_ptr<Bundle> bundleWithGlobalTint(test::TemporaryFolder& folder, const char* tint) {
        auto bytes = PropertyList::write(Value(Dictionary{{"globalTintColor", Value(tint)}}), PropertyListFormat::Xml);
        test::writeBytes(folder / "globals.plist", *bytes);
        return Bundle::bundleWithPath(folder.path().string());
    }
    // Reads back what a setter was given for one view class inside one container class. The value
    // is null when nothing is set for that pair.
    static Value appearance(const char* viewClass, Class* container, const char* setter) {
        auto proxy = UIAppearance::appearanceWhenContainedInInstancesOfClasses(Class::named(viewClass), {container});
        return proxy->valueForSetter(setter);
    }
    test::TemporaryFolder globals, otherGlobals;
};

TEST_F(PSViewControllerTintTest, TheTintComesFromTheSpecifierThenTheGlobals) {
    auto page = std::make_shared<TintTestPage>();
    // Both sources are present on this page, so the result shows that the specifier's tint is
    // preferred to the bundle's.
    page->setBundle(bundleWithGlobalTint(globals, "5856D6"));
    auto specifier = std::make_shared<PSSpecifier>();
    specifier->setProperty(Value("FF9500"), "tintColor");
    page->setSpecifier(specifier);
    T::setTintEnabled(*page, true);
    EXPECT_EQ(hexOf(T::ovp_tintColor(*page)), "FF9500");

    auto plain = std::make_shared<TintTestPage>();
    plain->setBundle(bundleWithGlobalTint(otherGlobals, "5856D6"));
    EXPECT_EQ(hexOf(T::ovp_globalTintColor(*plain)), "5856D6");
    EXPECT_EQ(T::ovp_tintColor(*plain), nullptr);  // reading the global tint stores nothing
    T::setTintEnabled(*plain, false);              // resolution runs when switching off too
    EXPECT_EQ(hexOf(T::ovp_tintColor(*plain)), "5856D6");
    // The tint found while switching off has been stored, and switching on keeps it.
    T::setTintEnabled(*plain, true);
    EXPECT_EQ(hexOf(T::ovp_tintColor(*plain)), "5856D6");

    auto given = std::make_shared<TintTestPage>();
    given->setSpecifier(specifier);
    // This page has the same FF9500 specifier as the first one, but a tint set beforehand is kept
    // and the specifier does not replace it.
    T::setOvp_tintColor(*given, UIColorOvPreferences::ovp_colorFromHexString("123456"));
    T::setTintEnabled(*given, true);
    EXPECT_EQ(hexOf(T::ovp_tintColor(*given)), "123456");
    // And by name, as every page answers.
    EXPECT_EQ(hexOf(given->performSelector("ovp_tintColor").objectAs<UIColor>()), "123456");
}

TEST_F(PSViewControllerTintTest, ParentAndPageBundlesAreAskedInOppositeOrders) {
    auto parent = std::make_shared<TintTestPage>();
    parent->setBundle(bundleWithGlobalTint(globals, "111111"));
    auto page = std::make_shared<TintTestPage>();
    page->setBundle(bundleWithGlobalTint(otherGlobals, "222222"));
    page->setParentController(parent);
    // The direct lookup asks the page's own bundle first and so finds 222222.
    EXPECT_EQ(hexOf(T::ovp_globalTintColor(*page)), "222222");
    // Switching on resolves the tint in the other order, the parent's bundle before the page's,
    // and stores 111111. Making the two lookups share one order would change the colour of pages
    // whose parent has a different tint.
    T::setTintEnabled(*page, true);
    EXPECT_EQ(hexOf(T::ovp_tintColor(*page)), "111111");
}

TEST_F(PSViewControllerTintTest, SwitchingOnPaintsAndOffClearsAllButThePagesView) {
    auto page = std::make_shared<TintTestPage>();
    auto inner = std::make_shared<UINavigationController>();
    inner->initWithRootViewController(page);
    // The page sits in the inner controller and that one in the outer, because the bar to be
    // painted belongs to the controller two levels up. The two assertions below make sure the
    // nesting took effect before any colour is checked.
    auto outer = std::make_shared<UINavigationController>();
    outer->initWithRootViewController(inner);
    auto bar = outer->navigationBar();
    ASSERT_EQ(page->navigationController(), inner);
    ASSERT_EQ(inner->navigationController(), outer);

    T::setOvp_tintColor(*page, UIColorOvPreferences::ovp_colorFromHexString("FF9500"));
    T::setTintEnabled(*page, true);
    EXPECT_EQ(hexOf(bar->ownTintColor()), "FF9500");
    ASSERT_TRUE(bar->titleTextAttributes());
    // The title gets its foreground colour and no other attribute.
    EXPECT_EQ(bar->titleTextAttributes()->size(), 1u);
    EXPECT_EQ(hexOf(bar->titleTextAttributes()->get(NSForegroundColorAttributeName).objectAs<UIColor>()), "FF9500");
    Class* pageClass = Class::of<TintTestPage>();
    Class* alerts = Class::named("UIAlertController");
    // Control colours are set through appearance, scoped either to the page's own class or to
    // alerts. The setter differs by control: switches take an on-tint, text fields a text colour
    // and the rest a plain tint.
    const struct {
        const char* viewClass;
        Class* container;
        const char* setter;
    } settings[] = {{"UISwitch", pageClass, "setOnTintColor:"},   {"UITableView", pageClass, "setTintColor:"},
                    {"UITextField", pageClass, "setTextColor:"},  {"UISegmentedControl", pageClass, "setTintColor:"},
                    {"UIView", alerts, "setTintColor:"},          {"UITableView", alerts, "setTintColor:"},
                    {"UITextField", alerts, "setTextColor:"}};
    for (const auto& s : settings) {
        SCOPED_TRACE(std::string(s.viewClass) + " " + s.setter);
        // A class name that cannot be found stops the test here, before a null class reaches the
        // appearance lookup.
        ASSERT_NE(Class::named(s.viewClass), nullptr);
        ASSERT_NE(s.container, nullptr);
        EXPECT_EQ(hexOf(appearance(s.viewClass, s.container, s.setter).objectAs<UIColor>()), "FF9500");
    }
    EXPECT_EQ(hexOf(page->view()->ownTintColor()), "FF9500");
    EXPECT_EQ(page->hookCalls, 1);
    EXPECT_EQ(hexOf(page->hookColor), "FF9500");

    T::setTintEnabled(*page, false);
    EXPECT_EQ(bar->ownTintColor(), nullptr);
    EXPECT_FALSE(bar->titleTextAttributes());
    // The same table is read again, so each setting made when switching on is also checked for
    // removal.
    for (const auto& s : settings) EXPECT_TRUE(appearance(s.viewClass, s.container, s.setter).isNull()) << s.viewClass;
    // The page's own view is the exception: it keeps its colour after the tint is switched off.
    EXPECT_EQ(hexOf(page->view()->ownTintColor()), "FF9500");
    // Switching off calls the hook as well, this time with a null colour, so a page can undo what
    // it did with the first one.
    EXPECT_EQ(page->hookCalls, 2);
    EXPECT_EQ(page->hookColor, nullptr);
}

TEST_F(PSViewControllerTintTest, APageWithoutAnyTintClearsWhenSwitchedOnAndIsNotSentTheHookUnlessItAnswers) {
    // A green on-tint is planted first. Without it, the null check below would also pass if
    // switching on had done nothing.
    UIAppearance::appearanceWhenContainedInInstancesOfClasses(Class::named("UISwitch"), {Class::of<PSViewController>()})
        ->setValueForSetter("setOnTintColor:", Value(UIColorOvPreferences::ovp_colorFromHexString("00FF00")));
    auto page = std::make_shared<PSViewController>();
    // With no specifier, bundle or stored tint to draw on, switching on acts like switching off
    // and clears the scoped colours. This page is a plain PSViewController without the hook
    // registered above, so the call must also get by without it.
    T::setTintEnabled(*page, true);
    EXPECT_EQ(T::ovp_tintColor(*page), nullptr);
    EXPECT_TRUE(appearance("UISwitch", Class::of<PSViewController>(), "setOnTintColor:").isNull());
    EXPECT_EQ(page->view()->ownTintColor(), nullptr);
}

}  // namespace
}  // namespace ovp

namespace ovp {
namespace {

// The framework's own list page answers `bundle`, so a plain page (and a page under it) finds
// its bundle's global tint.
TEST(PlainListPageTint, APlainListPageAnswersBundleAndFindsItsGlobalTint) {
    // This test runs outside the fixture, so it resets the host and writes its own globals.plist.
    UIHost::reset();
    test::TemporaryFolder folder;
    auto bytes = PropertyList::write(Value(Dictionary{{"globalTintColor", Value("5856D6")}}), PropertyListFormat::Xml);
    test::writeBytes(folder / "globals.plist", *bytes);
    auto page = std::make_shared<PSListController>();
    page->setBundle(Bundle::bundleWithPath(folder.path().string()));
    // Asserted before the selector is sent, since the tint lookup depends on the page answering
    // this name.
    ASSERT_TRUE(page->respondsToSelector("bundle"));
    // The answer is the bundle's path as a string, the same form the test page above gives.
    EXPECT_EQ(page->performSelector("bundle"), Value(folder.path().string()));
    EXPECT_EQ(hexOf(T::ovp_globalTintColor(*page)), "5856D6");
    T::setTintEnabled(*page, true);
    EXPECT_EQ(hexOf(T::ovp_tintColor(*page)), "5856D6");

    // A page without a bundle of its own finds its parent list page's.
    auto child = std::make_shared<PSViewController>();
    // The parent link is all this child has to go on: with no bundle set on it, the lookup moves
    // on to the list page and finds 5856D6 there.
    child->setParentController(page);
    EXPECT_EQ(hexOf(T::ovp_globalTintColor(*child)), "5856D6");
}

}  // namespace
}  // namespace ovp
