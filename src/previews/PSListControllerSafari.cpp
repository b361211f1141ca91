// PSListController(Safari): the in-app browser of a list page (see the header).
#include "src/previews/PSListControllerSafari.h"

#include "src/appearance/PSViewControllerTint.h"

namespace ovp {
namespace {

// Adds two selectors to PSListController while the program loads, by running the lambda that
// initialises this constant; the constant itself is never read. Opening an address builds its
// browser through safariBrowserForURL, so both selectors accept the same addresses. The selector
// for opening drops the bool that C++ callers get.
[[maybe_unused]] const bool kRegistered = [] {
    category<PSListController>()
        .method("safariBrowserForURL:",
                [](PSListController& page, const Value& url) { return PSListControllerSafari::safariBrowserForURL(page, url); })
        .method("openURLInBrowser:",
                [](PSListController& page, const Value& url) { PSListControllerSafari::openURLInBrowser(page, url); });
    return true;
}();

}  // namespace

std::shared_ptr<SFSafariViewController> PSListControllerSafari::safariBrowserForURL(PSListController& page,
                                                                                    const Value& url) {
    const std::string* text = url.asString();
    auto parsed = text ? Url::URLWithString(*text) : std::nullopt;
    // A value that is not a string ends here as well, since it leaves `parsed` empty.
    if (!parsed || !parsed->isWebURL()) return nullptr;
    auto browser = std::make_shared<SFSafariViewController>();
    browser->initWithURL(*parsed);
    // A page without a tint leaves the browser's own colours alone.
    if (auto tint = PSViewControllerTint::ovp_tintColor(page)) {
        if (auto view = browser->view()) view->setTintColor(tint);
    }
    return browser;
}

bool PSListControllerSafari::openURLInBrowser(PSListController& page, const Value& url) {
    auto browser = safariBrowserForURL(page, url);
    if (!browser) return false;
    page.presentViewController(browser, true);
    return true;
}

}  // namespace ovp
