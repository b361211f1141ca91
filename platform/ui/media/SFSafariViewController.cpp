// SFSafariViewController: the record and the "Done" button.
#include "platform/ui/media/SFSafariViewController.h"

#include "platform/ui/drawing/UIColor.h"

namespace ovp {

// Holds the address and configuration of a browser page and plays the user closing it. The
// one-argument initWithURL and make both end in the two-argument initWithURL, which runs init()
// before storing its values. hostPressDone acts on a presented page: it dismisses the page first,
// then tells the weakly held delegate through its typed interface or by selector.
OVP_DEFINE_CLASS(SFSafariViewController) {
    builder
        .method("initWithURL:",
                [](SFSafariViewController& self, const std::string& text) -> std::shared_ptr<SFSafariViewController> {
                    // Text that does not parse as a URL gives a null controller, and initWithURL
                    // is not run.
                    std::optional<Url> url = Url::URLWithString(text);
                    return url ? self.initWithURL(*url) : nullptr;
                })
        .method("URL", [](const SFSafariViewController& self) -> Value {
            return self.URL() ? Value(self.URL()->absoluteString()) : Value();
        })
        .method("configuration", OVP_IMPL(configuration))
        .property("delegate", OVP_IMPL(delegate), OVP_IMPL(setDelegate))
        .property("preferredControlTintColor", OVP_IMPL(preferredControlTintColor),
                  OVP_IMPL(setPreferredControlTintColor))
        .property("preferredBarTintColor", OVP_IMPL(preferredBarTintColor), OVP_IMPL(setPreferredBarTintColor));
}

SFSafariViewController::SFSafariViewController()
    : configuration_(std::make_shared<SFSafariViewControllerConfiguration>()) {}

std::shared_ptr<SFSafariViewController> SFSafariViewController::initWithURL(const Url& url) {
    return initWithURL(url, nullptr);
}

std::shared_ptr<SFSafariViewController> SFSafariViewController::initWithURL(
    const Url& url, const std::shared_ptr<SFSafariViewControllerConfiguration>& configuration) {
    init();
    url_ = url;
    // The copy keeps later changes to the caller's configuration from reaching this page; null
    // gives the default settings.
    configuration_ = configuration
                         ? std::static_pointer_cast<SFSafariViewControllerConfiguration>(configuration->copy())
                         : std::make_shared<SFSafariViewControllerConfiguration>();
    return std::static_pointer_cast<SFSafariViewController>(weak_from_this().lock());
}

std::shared_ptr<SFSafariViewController> SFSafariViewController::make(
    const Url& url, const std::shared_ptr<SFSafariViewControllerConfiguration>& configuration) {
    // A shared owner must exist before initWithURL, whose result comes from weak_from_this().
    auto controller = std::make_shared<SFSafariViewController>();
    controller->initWithURL(url, configuration);
    return controller;
}

bool SFSafariViewController::hostPressDone() {
    if (!presentingViewController()) return false;
    // This strong reference keeps the controller alive through the delegate call, even if the
    // dismissal drops the presenter's hold.
    auto self = std::static_pointer_cast<SFSafariViewController>(weak_from_this().lock());
    dismissViewControllerAnimated(true);
    // The delegate is locked after the dismissal, so one that has gone by then is not told.
    if (auto delegate = delegate_.lock()) {
        if (auto* typed = dynamic_cast<SFSafariViewControllerDelegate*>(delegate.get())) {
            typed->safariViewControllerDidFinish(*this);
        } else {
            delegate->performSelector("safariViewControllerDidFinish:", Value(self));
        }
    }
    return true;
}

}  // namespace ovp
