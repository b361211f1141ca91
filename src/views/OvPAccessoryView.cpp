// The key bar above the keyboard (see the header).
#include "src/views/OvPAccessoryView.h"

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UIScrollView.h"

namespace ovp {
namespace {
// accessoryButtonSpace stores its mark under this key and isSeparator looks it up, so both must
// use the same constant.
constexpr const char* kSeparatorMark = "ovp_accessorySeparator";
}  // namespace

OVP_DEFINE_CLASS(OvPAccessoryView) {
    using Self = OvPAccessoryView;
    builder.method("initWithSize:target:", OVP_IMPL(initWithSize))
        .method("commonInit", OVP_IMPL(commonInit))
        .method("addAccessoryButtons:",
                [](Self& self, const Array& buttons) {
                    std::vector<std::shared_ptr<UIButton>> list;
                    for (const Value& button : buttons) {
                        // Array entries that are not buttons are left out without an error.
                        if (auto key = button.objectAs<UIButton>()) list.push_back(key);
                    }
                    self.addAccessoryButtons(list);
                })
        .method("accessoryButtonWithTitle:action:", OVP_IMPL(accessoryButtonWithTitle))
        .method("accessoryButtonSpace", [](Self&) { return Self::accessoryButtonSpace(); })
        .method("target", OVP_IMPL(target))
        .method("setTarget:", OVP_IMPL(setTarget));
}

std::shared_ptr<OvPAccessoryView> OvPAccessoryView::initWithSize(CGSize size, const std::shared_ptr<Object>& target) {
    // The frame has to be set before commonInit, which sizes the scroll view from it.
    initWithFrame({0, 0, size.width, size.height});
    target_ = target;
    commonInit();
    return std::static_pointer_cast<OvPAccessoryView>(shared_from_this());
}

void OvPAccessoryView::commonInit() {
    const CGRect frame = this->frame();
    // A repeated call drops the old scroll view along with the keys in it, so the bar starts empty
    // again.
    if (scrollView_) scrollView_->removeFromSuperview();
    scrollView_ = UIView::make<UIScrollView>({0, 0, frame.width(), frame.height()});
    scrollView_->setBackgroundColor(UIColor::colorWithRed(static_cast<float>(209) / 255.0f,
                                                          static_cast<float>(213) / 255.0f,
                                                          static_cast<float>(219) / 255.0f, 1));
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    // The strip stays hidden until addAccessoryButtons receives a list that is not empty.
    scrollView_->setHidden(true);
    addSubview(scrollView_);
    // The height is remembered from this moment and later becomes the content height; a new frame
    // does not update it here.
    height_ = frame.height();
    spacing_ = kSpacing;
}

void OvPAccessoryView::addAccessoryButtons(const std::vector<std::shared_ptr<UIButton>>& buttons) {
    if (buttons.empty() || !scrollView_) return;
    scrollView_->setHidden(false);
    // Starting at the present content width makes a later call append its keys after the earlier
    // ones.
    double x = scrollView_->contentSize().width;
    for (const auto& button : buttons) {
        if (!button) continue;
        scrollView_->addSubview(button);
        const CGRect frame = button->frame();
        // With spacing s, keys 40 and 30 wide on an empty bar land at s and 40 + 2s, and the
        // content becomes 70 + 3s wide. Only the position changes; each key keeps its own size.
        button->setFrame({x + spacing_, 5, frame.width(), frame.height()});
        x += frame.width() + spacing_;
    }
    scrollView_->setContentSize({x + spacing_, height_});
}

std::shared_ptr<UIButton> OvPAccessoryView::accessoryButtonWithTitle(const std::string& title, const std::string& action) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setContentEdgeInsets({5, 10, 5, 10});
    button->setShowsTouchWhenHighlighted(true);
    button->layer()->setBackgroundColor(UIColor::whiteColor());
    button->layer()->setCornerRadius(5);
    button->setTitle(title, UIControlState::Normal);
    button->setTitleColor(UIColor::darkTextColor(), UIControlState::Normal);
    button->setTitleColor(UIColor::darkTextColor()->colorWithAlphaComponent(0.5), UIControlState::Highlighted);
    // With an empty action the button is still made, but a tap on it calls nothing.
    if (!action.empty()) {
        // The target is looked up at the tap, so a bar whose target changed sends to the new one.
        WeakRef<OvPAccessoryView> bar = std::static_pointer_cast<OvPAccessoryView>(shared_from_this());
        button->addCallback(
            [bar, action](UIControl& sender, uint64_t) {
                auto self = bar.lock();
                auto target = self ? self->target() : nullptr;
                // A tap does nothing once the bar or its target is gone. Otherwise the tapped
                // button is passed as the argument.
                if (target) target->performSelector(action, Value(sender.shared_from_this()));
            },
            UIControlEvents::TouchUpInside);
    }
    // Sizing comes after the title and insets because it measures them, and addAccessoryButtons
    // relies on the resulting width.
    button->sizeToFit();
    return button;
}

std::shared_ptr<UIButton> OvPAccessoryView::accessoryButtonSpace() {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setContentEdgeInsets({5, 2, 5, 2});
    button->setTitle(std::string(kSeparatorTitle), UIControlState::Normal);
    button->setTitleColor(UIColor::darkTextColor()->colorWithAlphaComponent(0.2), UIControlState::Normal);
    button->sizeToFit();
    // The mark, not the title, identifies a separator, so an ordinary key with the same title is
    // not mistaken for one.
    button->setAssociatedValue(kSeparatorMark, Value(true));
    return button;
}

bool OvPAccessoryView::isSeparator(const UIButton& button) { return button.associatedValue(kSeparatorMark).boolValue(); }

std::vector<std::shared_ptr<UIButton>> OvPAccessoryView::buttons() const {
    std::vector<std::shared_ptr<UIButton>> out;
    if (!scrollView_) return out;
    for (const auto& view : scrollView_->subviews()) {
        // A scroll view may hold subviews of other kinds, which the cast filters out. Separators
        // are buttons too and stay in the list.
        if (auto button = std::dynamic_pointer_cast<UIButton>(view)) out.push_back(button);
    }
    return out;
}

std::vector<std::string> OvPAccessoryView::titles() const {
    std::vector<std::string> out;
    // A button without a title adds an empty string, so each index here matches the same index in
    // buttons().
    for (const auto& button : buttons()) out.push_back(button->titleForState(UIControlState::Normal).value_or(""));
    return out;
}

}  // namespace ovp
