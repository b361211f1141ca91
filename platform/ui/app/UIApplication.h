// UIApplication: the running application: its windows and key window, URL opening (each
// request recorded and answered by a host-settable policy, which by default opens every
// URL), and actions sent up the responder chain. A host that plays the Settings application
// may install its own subclass (setSharedApplication) to answer the selectors that
// application answers.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"
#include "platform/ui/views/UIResponder.h"

namespace ovp {

class UIWindow;

class UIApplication : public UIResponder {
    OVP_CLASS(UIApplication, UIResponder)
public:
    using URLPolicy = std::function<bool(const Url& url)>;
    using OpenCompletion = std::function<void(bool success)>;

    struct OpenedURL {
        Url url;
        Dictionary options;
        bool opened = false;
    };

    static std::shared_ptr<UIApplication> sharedApplication();
    static void setSharedApplication(const std::shared_ptr<UIApplication>& application);
    // A fresh application with no windows, no opened URLs and the default policy.
    static void resetSharedApplication();

    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
    // The windows made visible, in the order they first were.
    const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }

    bool canOpenURL(const Url& url) const;
    // openURL: (the old synchronous form): true when the policy lets the URL open. The last
    // thousand requests are kept.
    bool openURL(const Url& url);
    // openURL:options:completionHandler:; the completion runs on the main run loop's next turn.
    void openURL(const Url& url, const Dictionary& options, const OpenCompletion& completion);
    const std::vector<OpenedURL>& openedURLs() const { return opened_; }
    void setURLPolicy(URLPolicy policy) { policy_ = std::move(policy); }

    // sendAction:to:from:forEvent:: to the target when there is one, else up the responder
    // chain from the first responder. False when nobody answered the action.
    bool sendAction(std::string_view action, const std::shared_ptr<Object>& target,
                    const std::shared_ptr<Object>& sender);

private:
    friend class UIWindow;
    void addWindow(const std::shared_ptr<UIWindow>& window);
    void setKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }
    void remember(OpenedURL request);

    WeakRef<UIWindow> keyWindow_;
    std::vector<std::shared_ptr<UIWindow>> windows_;
    std::vector<OpenedURL> opened_;
    URLPolicy policy_;
};

}  // namespace ovp
