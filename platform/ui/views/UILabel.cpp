// UILabel: the text and attributed text rules and the size estimate.
#include "platform/ui/views/UILabel.h"

#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

// Keeps a plain string and an optional attributed copy in agreement. Setting plain text drops the
// attributed copy, while setting attributed text copies it and mirrors its characters into text_.
// The font and colour setters also rewrite that copy over its whole length. Measuring uses the
// attributed copy when there is one, otherwise the plain text with font_.
OVP_DEFINE_CLASS(UILabel) {
    builder.property("text", OVP_IMPL(text), OVP_IMPL(setText))
        .property("attributedText", OVP_IMPL(attributedText), OVP_IMPL(setAttributedText))
        .property("font", OVP_IMPL(font), OVP_IMPL(setFont))
        .property("textColor", OVP_IMPL(textColor), OVP_IMPL(setTextColor))
        .property("textAlignment", OVP_IMPL(textAlignment), OVP_IMPL(setTextAlignment))
        .property("numberOfLines", OVP_IMPL(numberOfLines), OVP_IMPL(setNumberOfLines))
        .property("lineBreakMode", OVP_IMPL(lineBreakMode), OVP_IMPL(setLineBreakMode))
        .property("adjustsFontSizeToFitWidth", OVP_IMPL(adjustsFontSizeToFitWidth),
                  OVP_IMPL(setAdjustsFontSizeToFitWidth))
        .property("enabled", "isEnabled", OVP_IMPL(isEnabled), OVP_IMPL(setEnabled));
}

UILabel::UILabel() : font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {
    setUserInteractionEnabled(false);
}

void UILabel::setText(const std::optional<std::string>& text) {
    text_ = text;
    // A leftover attributed copy would win over the new text in attributedText() and sizeThatFits.
    attributedText_.reset();
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UILabel::attributedText() const {
    if (attributedText_) return attributedText_;
    if (!text_) return nullptr;
    // Built anew on each call and not stored, so a later font or colour change shows in the next
    // call and attributedText_ keeps meaning "set explicitly".
    return std::make_shared<NSAttributedString>(
        *text_, Dictionary{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void UILabel::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    if (!text) {
        attributedText_.reset();
        text_.reset();
    } else {
        attributedText_ = std::make_shared<NSAttributedString>(*text);  // the label keeps a copy
        text_ = text->string();
    }
    setNeedsLayout();
}

void UILabel::setFont(const std::shared_ptr<UIFont>& font) {
    noteAppearanceProperty("setFont:");
    // sizeThatFits dereferences font_, so null is replaced here instead of being stored.
    font_ = font ? font : UIFont::systemFontOfSize(17);
    if (attributedText_) {
        // The change is made on a mutable copy that then replaces the stored object, so a string
        // handed out earlier by attributedText() keeps its old font. The range from 0 to length
        // overrides fonts set on single parts.
        auto changed = attributedText_->mutableCopy();
        changed->addAttribute(NSFontAttributeName, font_, {0, changed->length()});
        attributedText_ = std::make_shared<NSAttributedString>(*changed);
    }
    setNeedsLayout();
}

void UILabel::setTextColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTextColor:");
    textColor_ = color ? color : UIColor::blackColor();
    if (attributedText_) {
        auto changed = attributedText_->mutableCopy();
        changed->addAttribute(NSForegroundColorAttributeName, textColor_, {0, changed->length()});
        attributedText_ = std::make_shared<NSAttributedString>(*changed);
    }
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    // Width 0 stands for no wrapping: offered 100, a one-line label passes 0 and a two-line label
    // passes 100.
    const CGFloat width = numberOfLines_ == 1 ? 0 : size.width;
    if (attributedText_) return TextMeasurement::sizeOfAttributedText(*attributedText_, *font_, width, numberOfLines_);
    if (!text_) return {};
    return TextMeasurement::sizeOfText(*text_, *font_, width, numberOfLines_);
}

CGSize UILabel::intrinsicContentSize() const { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }

std::string UILabel::description() const {
    std::string text = UIView::description();
    // Removes the closing ">" of the base description so the text can go inside it; this relies on
    // that description ending in ">".
    text.pop_back();
    return text + "; text = '" + text_.value_or("") + "'>";
}

}  // namespace ovp
