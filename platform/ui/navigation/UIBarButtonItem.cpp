// UIBarButtonItem: the makers, the selectors and the host press.
#include "platform/ui/navigation/UIBarButtonItem.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

// Makes bar buttons in four forms and delivers a press to whoever listens. The title maker is the
// base for the image and system item makers, which pass no title and then fill in their own field;
// the custom view maker starts from a blank item. A press goes first to the target, held weakly
// and looked up at that moment, and then to the C++ callbacks in the order they were added. The
// enabled flag gates both.
OVP_DEFINE_CLASS(UIBarButtonItem) {
    builder.property("title", OVP_IMPL(title), OVP_IMPL(setTitle))
        .property("image", OVP_IMPL(image), OVP_IMPL(setImage))
        .property("style", OVP_IMPL(style), OVP_IMPL(setStyle))
        .property("customView", OVP_IMPL(customView), OVP_IMPL(setCustomView))
        .property("enabled", "isEnabled", OVP_IMPL(isEnabled), OVP_IMPL(setEnabled))
        .property("tintColor", OVP_IMPL(tintColor), OVP_IMPL(setTintColor))
        .property("target", OVP_IMPL(target), OVP_IMPL(setTarget))
        .property("action", OVP_IMPL(action), OVP_IMPL(setAction))
        .classMethod("itemWithTitle:style:target:action:", &UIBarButtonItem::itemWithTitle)
        .classMethod("itemWithBarButtonSystemItem:target:action:", &UIBarButtonItem::itemWithBarButtonSystemItem)
        .classMethod("itemWithCustomView:", &UIBarButtonItem::itemWithCustomView);
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(std::optional<std::string> title,
                                                                UIBarButtonItemStyle style,
                                                                const std::shared_ptr<Object>& target,
                                                                std::string action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    // Only a weak reference is stored, so the caller must keep the target alive for as long as
    // presses should reach it.
    item->target_ = target;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(const std::shared_ptr<UIImage>& image,
                                                                UIBarButtonItemStyle style,
                                                                const std::shared_ptr<Object>& target,
                                                                std::string action) {
    // The absent title marks the image as the content; style, target and action follow the same
    // path as for a titled item.
    auto item = itemWithTitle(std::nullopt, style, target, std::move(action));
    item->image_ = image;
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                              const std::shared_ptr<Object>& target,
                                                                              std::string action) {
    auto item = itemWithTitle(std::nullopt, UIBarButtonItemStyle::Plain, target, std::move(action));
    item->systemItem_ = systemItem;
    // Done is the one system item that changes the style: Done gives the Done style, while Cancel
    // or Save stays Plain. The item itself is kept in systemItem_ for whoever draws the button.
    if (systemItem == UIBarButtonSystemItem::Done) item->style_ = UIBarButtonItemStyle::Done;
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(const std::shared_ptr<UIView>& view) {
    // No target or action is set, so a press on such an item runs only its callbacks unless
    // setTarget() and setAction() are called later.
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView_ = view;
    return item;
}

bool UIBarButtonItem::hostPress() {
    if (!enabled_) return false;
    auto self = std::static_pointer_cast<UIBarButtonItem>(shared_from_this());  // the action may drop the item
    // An empty selector means there is no action to send. The pointer returned by lock() lives
    // until the call ends, so the target cannot vanish while it handles the press.
    if (!action_.empty()) ovp::performSelector(target_.lock(), action_, std::shared_ptr<Object>(self));
    // Iterates over a copy because a callback may call addCallback(), which could reallocate the
    // vector in mid-loop. A callback added during a press first runs on the next one.
    const auto callbacks = callbacks_;
    for (const auto& callback : callbacks) callback(*this);
    return true;
}

}  // namespace ovp
