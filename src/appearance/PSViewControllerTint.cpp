// PSViewController(Tint): resolving, applying and clearing the page tint (see the header).
#include "src/appearance/PSViewControllerTint.h"

#include <string>
#include <vector>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/navigation/UINavigationBar.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "platform/ui/views/UIView.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

// Finds a page's tint and spreads it over the controls around the page. `setTintEnabled` drives
// the work: it uses the stored tint or looks one up in the specifier or a bundle's globals, stores
// what it finds, and hands a colour to `paint`. `paint` serves both directions, since a null
// colour goes through the same setters to clear them. The appearance settings belong to the page's
// class or to alerts, not to one page, so pages of the same class share them and the last call
// wins.
constexpr const char* kSegmentedSliderHook = "setSegmentedSliderTrackColor:";

// The bundle of a controller that answers `bundle`; `answers` tells whether it does, since a
// page that answers with no bundle ends the search as a device would.
std::shared_ptr<Bundle> bundleOf(const UIViewController* controller, bool& answers) {
    // Cleared first so that each early return reports a controller that does not answer. A null
    // controller also ends here, because the cast of a null pointer gives null.
    answers = false;
    const auto* page = dynamic_cast<const PSViewController*>(controller);
    if (!page || !page->respondsToSelector("bundle")) return nullptr;
    answers = true;
    return page->bundle();
}

// The colour of "globalTintColor" in the bundle's globals.plist, or null.
std::shared_ptr<UIColor> globalTintOfBundle(const std::shared_ptr<Bundle>& bundle) {
    if (!bundle) return nullptr;
    auto path = bundle->pathForResource(PSViewControllerTint::kGlobalsResource, "plist");
    if (!path) return nullptr;
    auto content = PropertyList::readFile(*path);
    if (!content || !content->isDictionary()) return nullptr;
    const Value& tint = content->asDictionary()->get(PSViewControllerTint::kGlobalTintColorKey);
    // A missing key ends here with no colour, while a value that is present but not text, such as
    // a number, goes on to the converter as nullopt.
    if (tint.isNull()) return nullptr;
    const std::string* text = tint.asString();
    return UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text)
                                                             : std::nullopt);
}

void setAppearance(const char* viewClass, std::vector<Class*> containers, const char* setter,
                   const std::shared_ptr<UIColor>& color) {
    Class* target = Class::named(viewClass);
    // One missing container drops the whole setting before a proxy is asked for. Without an alert
    // class, the three alert settings are skipped and those for the page's class still apply.
    for (Class* container : containers) {
        if (!container) return;  // a platform class this build does not have
    }
    if (!target) return;
    auto proxy = UIAppearance::appearanceWhenContainedInInstancesOfClasses(target, std::move(containers));
    // A null value stands for clearing, so switching off passes through the same setter as
    // switching on.
    proxy->setValueForSetter(setter, color ? Value(color) : Value());
}

// Sets or clears (null colour) everything the tint touches except the page's own view.
void paint(PSViewController& page, const std::shared_ptr<UIColor>& color) {
    if (auto navigation = page.navigationController()) {
        // The bar belongs to the controller that contains the page's own navigation controller;
        // without that nesting no bar is touched.
        if (auto outer = navigation->navigationController()) {
            if (auto bar = outer->navigationBar()) {
                bar->setTintColor(color);
                if (color) {
                    // This replaces the title attributes with a dictionary holding only the
                    // colour; the other branch removes them altogether.
                    bar->setTitleTextAttributes(Dictionary{{NSForegroundColorAttributeName, Value(color)}});
                } else {
                    bar->setTitleTextAttributes(std::nullopt);
                }
            }
        }
    }
    Class* pageClass = page.objectClass();
    setAppearance("UISwitch", {pageClass}, "setOnTintColor:", color);
    setAppearance("UITableView", {pageClass}, "setTintColor:", color);
    setAppearance("UITextField", {pageClass}, "setTextColor:", color);
    setAppearance("UISegmentedControl", {pageClass}, "setTintColor:", color);
    Class* alerts = Class::named("UIAlertController");
    setAppearance("UIView", {alerts}, "setTintColor:", color);
    setAppearance("UITableView", {alerts}, "setTintColor:", color);
    setAppearance("UITextField", {alerts}, "setTextColor:", color);
    // The hook is optional, so the page is asked first; a page that has it is also called with
    // null when the tint is cleared.
    if (page.respondsToSelector(kSegmentedSliderHook)) {
        page.performSelector(kSegmentedSliderHook, color ? Value(color) : Value());
    }
}

// Runs during static initialization, so that the operations can be called by name on pages. The
// lambdas only forward to the static functions below.
[[maybe_unused]] const bool kRegistered = [] {
    using T = PSViewControllerTint;
    category<PSViewController>()
        .method("ovp_tintColor", [](const PSViewController& page) { return T::ovp_tintColor(page); })
        .method("setOvp_tintColor:",
                [](PSViewController& page, const std::shared_ptr<UIColor>& color) { T::setOvp_tintColor(page, color); })
        .method("ovp_globalTintColor", [](const PSViewController& page) { return T::ovp_globalTintColor(page); })
        .method("setTintEnabled:", [](PSViewController& page, bool enabled) { T::setTintEnabled(page, enabled); });
    return true;
}();

}  // namespace

std::shared_ptr<UIColor> PSViewControllerTint::ovp_tintColor(const PSViewController& page) {
    return page.associatedValue(kTintColorKey).objectAs<UIColor>();
}

void PSViewControllerTint::setOvp_tintColor(PSViewController& page, const std::shared_ptr<UIColor>& color) {
    page.setAssociatedValue(kTintColorKey, color ? Value(color) : Value());
}

std::shared_ptr<UIColor> PSViewControllerTint::ovp_globalTintColor(const PSViewController& page) {
    bool answers = false;
    auto bundle = bundleOf(&page, answers);
    // The parent is asked only when the page does not answer at all. A page that answers with a
    // null bundle ends the search, and the result is null.
    if (!answers) {
        auto parent = page.parentController();
        bundle = bundleOf(parent.get(), answers);
    }
    return globalTintOfBundle(bundle);
}

void PSViewControllerTint::setTintEnabled(PSViewController& page, bool enabled) {
    // A stored tint wins, so later changes to the specifier or the globals have no effect until
    // the stored one is cleared.
    if (!ovp_tintColor(page)) {
        auto specifier = page.specifier();
        const Value own = specifier ? specifier->propertyForKey("tintColor") : Value();
        // Any value under the key, even one that is not text, keeps the bundles from being
        // consulted.
        if (!own.isNull()) {
            const std::string* text = own.asString();
            setOvp_tintColor(page, UIColorOvPreferences::ovp_colorFromHexString(
                                       text ? std::optional<std::string_view>(*text) : std::nullopt));
        } else {
            // The parent's bundle first here, the page's own first in ovp_globalTintColor.
            bool answers = false;
            auto parent = page.parentController();
            auto bundle = bundleOf(parent.get(), answers);
            // Judged by whether the parent answered, not by whether it had a bundle: a parent
            // answering with null keeps the page's own bundle from being used.
            if (!answers) bundle = bundleOf(&page, answers);
            // When no global colour is found nothing is stored, so the next call searches again.
            if (auto global = globalTintOfBundle(bundle)) setOvp_tintColor(page, global);
        }
    }
    // Read again because the lookup above may just have stored a tint.
    auto tint = ovp_tintColor(page);
    if (enabled && tint) {
        paint(page, tint);
        if (auto view = page.view()) view->setTintColor(tint);
    } else {
        // Reached when switching off and also when switching on without any tint, so settings left
        // by an earlier page of the same class are cleared too.
        paint(page, nullptr);
    }
}

}  // namespace ovp
