// UIApplication: the shared application, URL requests and action sending.
#include "platform/ui/app/UIApplication.h"

#include <algorithm>

#include "platform/foundation/loop/RunLoop.h"
#include "platform/ui/views/UIWindow.h"

namespace ovp {

namespace {

// URL requests remembered; older ones are dropped.
constexpr size_t kMaximumOpenedURLs = 1000;

// Made on first use and never destroyed, so it can still be read while other statics are torn
// down. It is returned by reference because setting and resetting assign to it, and both leave a
// real application in it.
std::shared_ptr<UIApplication>& sharedSlot() {
    static auto* const slot = new std::shared_ptr<UIApplication>(std::make_shared<UIApplication>());
    return *slot;
}

}  // namespace

OVP_DEFINE_CLASS(UIApplication) {
    builder.method("keyWindow", OVP_IMPL(keyWindow))
        .method("windows", OVP_IMPL(windows))
        .method("canOpenURL:",
                [](const UIApplication& self, const std::string& text) {
                    auto url = Url::URLWithString(text);
                    // Text that does not parse as a URL answers false before the policy is asked;
                    // openURL: likewise records nothing for it.
                    return url && self.canOpenURL(*url);
                })
        .method("openURL:",
                [](UIApplication& self, const std::string& text) {
                    auto url = Url::URLWithString(text);
                    return url && self.openURL(*url);
                })
        .classMethod("sharedApplication", &UIApplication::sharedApplication);
}

std::shared_ptr<UIApplication> UIApplication::sharedApplication() { return sharedSlot(); }

void UIApplication::setSharedApplication(const std::shared_ptr<UIApplication>& application) {
    sharedSlot() = application ? application : std::make_shared<UIApplication>();
}

// Replaces the application instead of emptying it, so a caller still holding the old one keeps its
// windows and requests.
void UIApplication::resetSharedApplication() { sharedSlot() = std::make_shared<UIApplication>(); }

bool UIApplication::canOpenURL(const Url& url) const { return policy_ ? policy_(url) : true; }

void UIApplication::remember(OpenedURL request) {
    opened_.push_back(std::move(request));
    // Trimmed after adding: the 1001st request pushes out the first.
    if (opened_.size() > kMaximumOpenedURLs) opened_.erase(opened_.begin());
}

bool UIApplication::openURL(const Url& url) {
    const bool opened = canOpenURL(url);
    // Refused requests are remembered too, with opened false.
    remember({url, {}, opened});
    return opened;
}

void UIApplication::openURL(const Url& url, const Dictionary& options, const OpenCompletion& completion) {
    const bool opened = canOpenURL(url);
    remember({url, options, opened});
    // The policy has already been asked; the closure carries its answer, so changing the policy
    // before the next turn does not alter what the completion hears.
    if (completion) RunLoop::main().performOnNextTurn([completion, opened] { completion(opened); });
}

bool UIApplication::sendAction(std::string_view action, const std::shared_ptr<Object>& target,
                               const std::shared_ptr<Object>& sender) {
    if (action.empty()) return false;
    if (target) {
        // A given target that lacks the selector ends the search; the responder chain is tried
        // only when there is no target.
        if (!target->respondsToSelector(action)) return false;
        target->performSelector(action, sender);
        return true;
    }
    return UIResponder::sendActionUpChain(action, UIResponder::currentFirstResponder(), sender);
}

void UIApplication::addWindow(const std::shared_ptr<UIWindow>& window) {
    // A window already listed keeps its first place. The list owns its windows, while the key
    // window is held only weakly.
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

}  // namespace ovp
