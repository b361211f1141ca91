// The web address preview page (see the header).
#include "src/previews/OvPBrowserPreviewController.h"

#include "platform/ui/app/UIApplication.h"
#include "platform/ui/app/UIPasteboard.h"
#include "src/previews/OvPPreviewSupport.h"

namespace ovp {

// Builds a page around one address string and loads it into a web view once the page's view loads.
// Both factories end in initWithURL, which stores the string; viewDidLoad and two of the quick
// actions parse it afresh when they need it. The actions hold the page weakly and do nothing once
// it is gone. Opening in the app goes through the parent list page, while the other two actions
// talk to the system directly.
OVP_DEFINE_CLASS(OvPBrowserPreviewController) {
    builder.method("url", OVP_IMPL(url)).method("previewActionItems", OVP_IMPL(previewActionItems));
    builder.classMethod("initWithSpecifier:", [](const Value& row) {
        return OvPBrowserPreviewController::initWithSpecifier(row.objectAs<PSSpecifier>());
    });
    builder.classMethod("initWithURL:",
                        [](const Value& url) { return OvPBrowserPreviewController::initWithURL(url.stringValue()); });
}

std::shared_ptr<OvPBrowserPreviewController> OvPBrowserPreviewController::initWithSpecifier(
    const std::shared_ptr<PSSpecifier>& specifier) {
    // A null row gives an empty address; the page is still made and returned.
    auto page = initWithURL(specifier ? specifier->propertyForKey("url").stringValue() : std::string());
    page->setSpecifier(specifier);
    return page;
}

std::shared_ptr<OvPBrowserPreviewController> OvPBrowserPreviewController::initWithURL(const std::string& url) {
    auto page = std::make_shared<OvPBrowserPreviewController>();
    // Set before init(), so the address is already in place should initialisation lead to the view
    // being loaded.
    page->url_ = url;
    page->init();
    return page;
}

void OvPBrowserPreviewController::viewDidLoad() {
    PSViewController::viewDidLoad();
    webView_ = std::make_shared<UIWebView>();
    webView_->initWithFrame(view()->bounds());
    webView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    // The request is made only for text that parses and is a web address; otherwise the page
    // appears with an empty web view.
    if (auto address = Url::URLWithString(url_); address && address->isWebURL()) {
        webView_->loadRequest(UrlRequest::requestWithURL(*address));
    }
    view()->addSubview(webView_);
}

Value OvPBrowserPreviewController::previewActionItems() {
    // A strong pointer captured here would keep the page alive for as long as one of its actions
    // exists.
    std::weak_ptr<OvPBrowserPreviewController> weak =
        std::static_pointer_cast<OvPBrowserPreviewController>(shared_from_this());
    Array actions;
    actions.emplace_back(OvPPreviewSupport::action("Open", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        if (!self) return;
        OvPPreviewSupport::onNextTurn(*self, [](PSViewController& page) {
            // The cast relies on onNextTurn handing back the page it was given, which is this one.
            auto& preview = static_cast<OvPBrowserPreviewController&>(page);
            if (auto parent = OvPPreviewSupport::parentList(page)) {
                parent->performSelector("openURLInBrowser:", Value(preview.url()));
            }
        });
    }));
    actions.emplace_back(OvPPreviewSupport::action("Open in Safari", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        // A page that is gone and an address that does not parse both end as nullopt, so the one
        // test below covers both.
        auto address = self ? Url::URLWithString(self->url()) : std::nullopt;
        if (address) UIApplication::sharedApplication()->openURL(*address);
    }));
    actions.emplace_back(OvPPreviewSupport::action("Copy URL", UIPreviewActionStyle::Default, [weak] {
        auto self = weak.lock();
        auto address = self ? Url::URLWithString(self->url()) : std::nullopt;
        if (address) UIPasteboard::generalPasteboard()->setURL(*address);
    }));
    return Value(std::move(actions));
}

}  // namespace ovp
