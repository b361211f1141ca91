// UIPreviewAction: one quick action of a preview (the list shown when the user swipes a peek
// up): a title, a style and the handler, which gets the action and the previewed controller.
// Controllers offer theirs by the selector "previewActionItems" (UIViewControllerPreviews).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {

class UIViewController;

enum class UIPreviewActionStyle : int64_t { Default = 0, Selected = 1, Destructive = 2 };

class UIPreviewAction : public Object {
    OVP_CLASS(UIPreviewAction, Object)
public:
    using Handler = std::function<void(const std::shared_ptr<UIPreviewAction>& action,
                                       const std::shared_ptr<UIViewController>& previewViewController)>;

    UIPreviewAction() = default;
    static std::shared_ptr<UIPreviewAction> actionWithTitle(std::string title, UIPreviewActionStyle style,
                                                            Handler handler);

    const std::string& title() const { return title_; }
    UIPreviewActionStyle style() const { return style_; }
    bool hasHandler() const { return static_cast<bool>(handler_); }
    // Runs the handler for the previewed controller (nothing without a handler).
    void runHandler(const std::shared_ptr<UIViewController>& previewViewController);

    std::shared_ptr<Object> copy() const override;

private:
    std::string title_;
    UIPreviewActionStyle style_ = UIPreviewActionStyle::Default;
    Handler handler_;
};

}  // namespace ovp
