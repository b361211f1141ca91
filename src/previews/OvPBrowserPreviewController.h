// OvPBrowserPreviewController: a row's web address (`url`) as a preview page holding a web view;
// its quick actions open it in the in-app browser or the system one, or copy the address. A
// deeper press replaces it with the in-app browser. Thread: main queue only.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/media/UIWebView.h"

namespace ovp {

class OvPBrowserPreviewController : public PSViewController {
    OVP_CLASS(OvPBrowserPreviewController, PSViewController)
public:
    OvPBrowserPreviewController() = default;

    static std::shared_ptr<OvPBrowserPreviewController> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    static std::shared_ptr<OvPBrowserPreviewController> initWithURL(const std::string& url);
    void viewDidLoad() override;
    Value previewActionItems();

    const std::string& url() const { return url_; }
    std::shared_ptr<UIWebView> webView() const { return webView_; }

private:
    std::string url_;
    std::shared_ptr<UIWebView> webView_;
};

}  // namespace ovp
