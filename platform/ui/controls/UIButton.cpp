// UIButton: per-state values, the current title and image, and the size estimate.
#include "platform/ui/controls/UIButton.h"

#include <algorithm>

#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

namespace {

// Keeps a button's titles, colours and images per control state and shows those in force through a
// label and an image view that are created on first access. Changes to titles, colours, images or
// the control's state end in refresh, which updates the existing subviews and asks for layout.
// sizeThatFits and layoutSubviews both start from the current image and the content insets, so a
// change to the arrangement has to be made in both.
constexpr CGFloat kTitleFontSize = 15;

}  // namespace

OVP_DEFINE_CLASS(UIButton) {
    builder.method("setTitle:forState:", OVP_IMPL(setTitle))
        .method("titleForState:", OVP_IMPL(titleForState))
        .method("setTitleColor:forState:", OVP_IMPL(setTitleColor))
        .method("titleColorForState:", OVP_IMPL(titleColorForState))
        .method("setAttributedTitle:forState:", OVP_IMPL(setAttributedTitle))
        .method("setImage:forState:", OVP_IMPL(setImage))
        .method("imageForState:", OVP_IMPL(imageForState))
        .method("setBackgroundImage:forState:", OVP_IMPL(setBackgroundImage))
        .method("currentImage", OVP_IMPL(currentImage))
        .method("currentTitle", OVP_IMPL(currentTitle))
        .method("currentTitleColor", OVP_IMPL(currentTitleColor))
        .method("titleLabel", OVP_IMPL(titleLabel))
        .method("imageView", OVP_IMPL(imageView))
        .method("buttonType", OVP_IMPL(buttonType))
        .property("contentEdgeInsets", OVP_IMPL(contentEdgeInsets), OVP_IMPL(setContentEdgeInsets))
        .property("showsTouchWhenHighlighted", OVP_IMPL(showsTouchWhenHighlighted),
                  OVP_IMPL(setShowsTouchWhenHighlighted))
        .classMethod("buttonWithType:", &UIButton::buttonWithType);
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = std::make_shared<UIButton>();
    // The type is set before initWithFrame, so initialisation already sees it.
    button->type_ = type;
    button->initWithFrame({});
    return button;
}

// Looks for the exact state, then for Normal, then gives an empty value. States are compared as
// whole numbers, so a combination of flags needs its own entry: a value stored for one of its
// flags is not used, and Normal's is.
template <typename T>
T UIButton::lookup(const std::map<uint64_t, T>& values, uint64_t state) {
    // An entry that holds null or nullopt still counts as found. Setting a state's title to
    // nullopt therefore gives that state no title, and Normal's title is not used for it.
    if (auto found = values.find(state); found != values.end()) return found->second;
    if (auto normal = values.find(UIControlState::Normal); normal != values.end()) return normal->second;
    return T{};
}

void UIButton::setTitle(const std::optional<std::string>& title, uint64_t state) {
    titles_[state] = title;
    refresh();
}

std::optional<std::string> UIButton::titleForState(uint64_t state) const { return lookup(titles_, state); }

void UIButton::setTitleColor(const std::shared_ptr<UIColor>& color, uint64_t state) {
    titleColors_[state] = color;
    refresh();
}

// A null colour stored for a state leads to the type's default and not to Normal's colour. On a
// Custom button with red for Normal and null for another state, that other state gets white.
std::shared_ptr<UIColor> UIButton::titleColorForState(uint64_t state) const {
    if (auto color = lookup(titleColors_, state)) return color;
    return type_ == UIButtonType::Custom ? UIColor::whiteColor() : tintColor();
}

void UIButton::setAttributedTitle(const std::shared_ptr<NSAttributedString>& title, uint64_t state) {
    attributedTitles_[state] = title;
    refresh();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(uint64_t state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setImage(const std::shared_ptr<UIImage>& image, uint64_t state) {
    images_[state] = image;
    refresh();
}

std::shared_ptr<UIImage> UIButton::imageForState(uint64_t state) const { return lookup(images_, state); }

void UIButton::setBackgroundImage(const std::shared_ptr<UIImage>& image, uint64_t state) {
    backgroundImages_[state] = image;
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(uint64_t state) const {
    return lookup(backgroundImages_, state);
}

// The label is assigned to titleLabel_ before refresh runs, because refresh skips a missing label;
// that call fills in a title set earlier. Text put directly on the label lasts only until the next
// refresh, which writes the button's own title again.
std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = UIView::make<UILabel>();
        titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
        addSubview(titleLabel_);
        refresh();
    }
    return titleLabel_;
}

// Follows the same order as titleLabel(), so an image set before the first access appears in the
// new view.
std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = UIView::make<UIImageView>();
        addSubview(imageView_);
        refresh();
    }
    return imageView_;
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setEnabled(bool enabled) {
    // The base class records the state first, so that refresh runs after the change. The two
    // setters below keep the same order.
    UIControl::setEnabled(enabled);
    refresh();
}

void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    refresh();
}

void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    refresh();
}

void UIButton::refresh() {
    if (titleLabel_) {
        // An attributed title takes precedence over the plain one, and the state's title colour is
        // then not applied to the label.
        if (auto attributed = currentAttributedTitle()) {
            titleLabel_->setAttributedText(attributed);
        } else {
            titleLabel_->setText(currentTitle());
            titleLabel_->setTextColor(currentTitleColor());
        }
    }
    if (imageView_) imageView_->setImage(currentImage());
    setNeedsLayout();
}

// The proposed size is ignored. Widths add up and the larger height counts: a 20 x 20 image, a 50
// x 18 title and insets of 5 on each side give 80 x 30. The separate title and image insets do not
// enter the result.
CGSize UIButton::sizeThatFits(CGSize) const {
    CGSize title;
    // Uses the label's font once there is a label, so a font set on it affects the size; before
    // that, the font the label would be created with.
    const auto font = titleLabel_ ? titleLabel_->font() : UIFont::systemFontOfSize(kTitleFontSize);
    if (auto attributed = currentAttributedTitle()) {
        title = TextMeasurement::sizeOfAttributedText(*attributed, *font, 0, 1);
    } else if (auto text = currentTitle()) {
        title = TextMeasurement::sizeOfText(*text, *font, 0, 1);
    }
    const CGSize image = UIImageView::sizeOfImage(currentImage());
    return {image.width + title.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            std::max(image.height, title.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

void UIButton::layoutSubviews() {
    const CGRect content = contentEdgeInsets_.insetRect(bounds());
    const CGSize image = UIImageView::sizeOfImage(currentImage());
    if (imageView_) {
        // Centres the image vertically at the left edge of the content: with the middle at 22 and
        // a height of 20, its top is at 12. The image insets are applied to that frame afterwards.
        imageView_->setFrame(imageEdgeInsets_.insetRect(
            {content.origin.x, content.midY() - image.height / 2, image.width, image.height}));
    }
    if (titleLabel_) {
        const CGSize title = titleLabel_->sizeThatFits({});
        // The title starts where the image ends and is cut to the remaining width. In content 100
        // wide with a 20 wide image, a title of 90 gets 80. The title insets then shrink or shift
        // this frame.
        titleLabel_->setFrame(titleEdgeInsets_.insetRect({content.origin.x + image.width,
                                                          content.midY() - title.height / 2,
                                                          std::min(title.width, content.size.width - image.width),
                                                          title.height}));
    }
}

}  // namespace ovp
