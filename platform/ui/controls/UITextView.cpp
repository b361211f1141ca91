// UITextView: text, editability and typing through the delegate.
#include "platform/ui/controls/UITextView.h"

#include <algorithm>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

OVP_DEFINE_CLASS(UITextView) {
    builder.property("text", OVP_IMPL(text), OVP_IMPL(setText))
        .property("attributedText", OVP_IMPL(attributedText), OVP_IMPL(setAttributedText))
        .property("font", OVP_IMPL(font), OVP_IMPL(setFont))
        .property("textColor", OVP_IMPL(textColor), OVP_IMPL(setTextColor))
        .property("textAlignment", OVP_IMPL(textAlignment), OVP_IMPL(setTextAlignment))
        .property("editable", "isEditable", OVP_IMPL(isEditable), OVP_IMPL(setEditable))
        .property("selectable", "isSelectable", OVP_IMPL(isSelectable), OVP_IMPL(setSelectable))
        .property("selectedRange", OVP_IMPL(selectedRange), OVP_IMPL(setSelectedRange));
}

UITextView::UITextView() : font_(UIFont::systemFontOfSize(12)), textColor_(UIColor::blackColor()) {}

void UITextView::setText(const std::string& text) {
    text_ = text;
    attributedText_.reset();
    selectedRange_ = {NSAttributedString::utf16Length(text_), 0};
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UITextView::attributedText() const {
    if (attributedText_) return attributedText_;
    return std::make_shared<NSAttributedString>(
        text_, Dictionary{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void UITextView::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    if (!text) return setText("");
    attributedText_ = std::make_shared<NSAttributedString>(*text);
    text_ = text->string();
    selectedRange_ = {text->length(), 0};
}

void UITextView::setFont(const std::shared_ptr<UIFont>& font) {
    noteAppearanceProperty("setFont:");
    font_ = font ? font : UIFont::systemFontOfSize(12);
}

void UITextView::setTextColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTextColor:");
    textColor_ = color ? color : UIColor::blackColor();
}

void UITextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable_ && isFirstResponder()) resignFirstResponder();
}

void UITextView::setSelectedRange(const NSRange& range) {
    const uint64_t length = NSAttributedString::utf16Length(text_);
    const uint64_t location = std::min(range.location, length);
    selectedRange_ = {location, std::min(range.length, length - location)};
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    auto viewDelegate = delegate();
    if (viewDelegate && !viewDelegate->textViewShouldBeginEditing(*this)) return false;
    if (!UIResponder::becomeFirstResponder()) return false;
    if (viewDelegate) viewDelegate->textViewDidBeginEditing(*this);
    return true;
}

bool UITextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    auto viewDelegate = delegate();
    if (!UIResponder::isForcingResign() && viewDelegate && !viewDelegate->textViewShouldEndEditing(*this)) {
        return false;
    }
    UIResponder::resignFirstResponder();
    if (viewDelegate) viewDelegate->textViewDidEndEditing(*this);
    return true;
}

bool UITextView::hostTypeText(const std::string& text) {
    if (!isFirstResponder() && !(canReceiveTouches() && becomeFirstResponder())) return false;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    size_t position = 0;
    while (position < text.size() && isFirstResponder()) {
        const size_t start = position;
        if (!UnicodeText::nextCodePoint(text, position)) position = start + 1;
        const std::string piece = text.substr(start, position - start);
        auto viewDelegate = delegate();
        if (viewDelegate && !viewDelegate->shouldChangeTextInRange(*this, selectedRange_, piece)) continue;
        const size_t begin = NSAttributedString::utf8Offset(text_, selectedRange_.location);
        const size_t end = NSAttributedString::utf8Offset(text_, selectedRange_.max());
        if (attributedText_) {
            auto changed = attributedText_->mutableCopy();
            changed->replaceCharactersInRange(selectedRange_, piece);
            attributedText_ = std::make_shared<NSAttributedString>(*changed);
        }
        text_.replace(begin, end - begin, piece);
        selectedRange_ = {selectedRange_.location + NSAttributedString::utf16Length(piece), 0};
        if (viewDelegate) viewDelegate->textViewDidChange(*this);
    }
    return true;
}

bool UITextView::hostEndEditing() {
    if (!isFirstResponder()) return true;
    resignFirstResponder();
    return !isFirstResponder();
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    const CGFloat width = size.width - textContainerInset_.left - textContainerInset_.right;
    const CGSize text = attributedText_ ? TextMeasurement::sizeOfAttributedText(*attributedText_, *font_, width, 0)
                                        : TextMeasurement::sizeOfText(text_, *font_, width, 0);
    return {size.width > 0 ? size.width : text.width + textContainerInset_.left + textContainerInset_.right,
            text.height + textContainerInset_.top + textContainerInset_.bottom};
}

}  // namespace ovp
