// SFSafariViewController: the in-app browser page: the address it opens, its configuration
// (reader mode on arrival, collapsing bars), tint colours and dismiss button style, and a
// delegate told when the user closes it. Nothing is loaded; hostPressDone() is the user's
// "Done": the page is dismissed and the delegate hears safariViewControllerDidFinish:.
//
// The delegate is any object: one deriving SFSafariViewControllerDelegate is told through it,
// another by the selector "safariViewControllerDidFinish:".
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/net/Url.h"
#include "platform/ui/media/SFSafariViewControllerConfiguration.h"
#include "platform/ui/media/SFSafariViewControllerDelegate.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class UIColor;

enum class SFSafariViewControllerDismissButtonStyle : int64_t { Done = 0, Close = 1, Cancel = 2 };

class SFSafariViewController : public UIViewController {
    OVP_CLASS(SFSafariViewController, UIViewController)
public:
    SFSafariViewController();

    // initWithURL: and initWithURL:configuration: (a copy of the configuration is kept).
    virtual std::shared_ptr<SFSafariViewController> initWithURL(const Url& url);
    virtual std::shared_ptr<SFSafariViewController> initWithURL(
        const Url& url, const std::shared_ptr<SFSafariViewControllerConfiguration>& configuration);
    static std::shared_ptr<SFSafariViewController> make(
        const Url& url, const std::shared_ptr<SFSafariViewControllerConfiguration>& configuration = nullptr);

    const std::optional<Url>& URL() const { return url_; }
    std::shared_ptr<SFSafariViewControllerConfiguration> configuration() const { return configuration_; }

    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UIColor> preferredControlTintColor() const { return controlTint_; }
    void setPreferredControlTintColor(const std::shared_ptr<UIColor>& color) { controlTint_ = color; }
    std::shared_ptr<UIColor> preferredBarTintColor() const { return barTint_; }
    void setPreferredBarTintColor(const std::shared_ptr<UIColor>& color) { barTint_ = color; }
    SFSafariViewControllerDismissButtonStyle dismissButtonStyle() const { return dismissButtonStyle_; }
    void setDismissButtonStyle(SFSafariViewControllerDismissButtonStyle style) { dismissButtonStyle_ = style; }

    // The user's "Done": false when the page is not presented.
    bool hostPressDone();

private:
    std::optional<Url> url_;
    std::shared_ptr<SFSafariViewControllerConfiguration> configuration_;
    WeakRef<Object> delegate_;
    std::shared_ptr<UIColor> controlTint_;
    std::shared_ptr<UIColor> barTint_;
    SFSafariViewControllerDismissButtonStyle dismissButtonStyle_ = SFSafariViewControllerDismissButtonStyle::Done;
};

}  // namespace ovp
