// PSListController(Safari): every list page's in-app browser. Only web addresses (http, https)
// open in it, as the browser refuses anything else on a device; other text gives no browser.
// Also methods of the runtime class "PSListController" ("safariBrowserForURL:",
// "openURLInBrowser:"). Thread: main queue only.
#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/ui/media/SFSafariViewController.h"

namespace ovp {

class PSListControllerSafari {
public:
    // The browser for the address (tinted with the page's tint), or nullptr when the text is
    // no web address.
    static std::shared_ptr<SFSafariViewController> safariBrowserForURL(PSListController& page, const Value& url);
    // Presents that browser; false when there is none.
    static bool openURLInBrowser(PSListController& page, const Value& url);
};

}  // namespace ovp
