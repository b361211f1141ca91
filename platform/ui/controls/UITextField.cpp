// UITextField: text and selection, first responder and the typing as a device does it.
#include "platform/ui/controls/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

OVP_DEFINE_CLASS(UITextField) {
    builder.method("text", OVP_IMPL(text))
        .method("setText:", OVP_IMPL(setText))
        .method("attributedText", OVP_IMPL(attributedText))
        .method("setAttributedText:", OVP_IMPL(setAttributedText))
        .method("placeholder", OVP_IMPL(placeholder))
        .method("setPlaceholder:", OVP_IMPL(setPlaceholder))
        .method("attributedPlaceholder", OVP_IMPL(attributedPlaceholder))
        .method("setAttributedPlaceholder:", OVP_IMPL(setAttributedPlaceholder))
        .method("font", OVP_IMPL(font))
        .method("setFont:", OVP_IMPL(setFont))
        .method("textColor", OVP_IMPL(textColor))
        .method("setTextColor:", OVP_IMPL(setTextColor))
        .method("textAlignment", OVP_IMPL(textAlignment))
        .method("setTextAlignment:", OVP_IMPL(setTextAlignment))
        .method("keyboardType", [](const UITextField& self) { return self.keyboardType(); })
        .method("setKeyboardType:", [](UITextField& self, UIKeyboardType type) { self.setKeyboardType(type); })
        .method("returnKeyType", [](const UITextField& self) { return self.returnKeyType(); })
        .method("setReturnKeyType:", [](UITextField& self, UIReturnKeyType type) { self.setReturnKeyType(type); })
        .method("isSecureTextEntry", [](const UITextField& self) { return self.isSecureTextEntry(); })
        .method("setSecureTextEntry:", [](UITextField& self, bool secure) { self.setSecureTextEntry(secure); })
        .method("setAutocorrectionType:",
                [](UITextField& self, UITextAutocorrectionType type) { self.setAutocorrectionType(type); })
        .method("setAutocapitalizationType:",
                [](UITextField& self, UITextAutocapitalizationType type) { self.setAutocapitalizationType(type); })
        .method("clearButtonMode", OVP_IMPL(clearButtonMode))
        .method("setClearButtonMode:", OVP_IMPL(setClearButtonMode))
        .method("inputView", OVP_IMPL(inputView))
        .method("setInputView:", OVP_IMPL(setInputView))
        .method("inputAccessoryView", OVP_IMPL(inputAccessoryView))
        .method("setInputAccessoryView:", OVP_IMPL(setInputAccessoryView))
        .method("selectedRange", OVP_IMPL(selectedRange))
        .method("setSelectedRange:", OVP_IMPL(setSelectedRange))
        .method("isEditing", OVP_IMPL(isEditing));
}

UITextField::UITextField() : font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {}

void UITextField::setText(const std::string& text) {
    text_ = text;
    textLength_ = NSAttributedString::utf16Length(text_);
    attributedText_.reset();
    selectedRange_ = {textLength_, 0};
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UITextField::attributedText() const {
    if (attributedText_) return attributedText_;
    return std::make_shared<NSAttributedString>(
        text_, Dictionary{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void UITextField::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    if (!text) {
        setText("");
        return;
    }
    attributedText_ = std::make_shared<NSAttributedString>(*text);
    text_ = text->string();
    textLength_ = NSAttributedString::utf16Length(text_);
    selectedRange_ = {textLength_, 0};
}

void UITextField::setPlaceholder(const std::optional<std::string>& placeholder) {
    placeholder_ = placeholder;
    attributedPlaceholder_ =
        placeholder ? std::make_shared<NSAttributedString>(*placeholder, Dictionary{{NSFontAttributeName, font_}})
                    : nullptr;
}

void UITextField::setAttributedPlaceholder(const std::shared_ptr<NSAttributedString>& placeholder) {
    attributedPlaceholder_ = placeholder ? std::make_shared<NSAttributedString>(*placeholder) : nullptr;
    placeholder_ = placeholder ? std::optional<std::string>(placeholder->string()) : std::nullopt;
}

void UITextField::setFont(const std::shared_ptr<UIFont>& font) {
    noteAppearanceProperty("setFont:");
    font_ = font ? font : UIFont::systemFontOfSize(17);
}

void UITextField::setTextColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTextColor:");
    textColor_ = color ? color : UIColor::blackColor();
}

void UITextField::setLeftView(const std::shared_ptr<UIView>& view) {
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = view;
    if (leftView_) addSubview(leftView_);
}

void UITextField::setRightView(const std::shared_ptr<UIView>& view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = view;
    if (rightView_) addSubview(rightView_);
}

void UITextField::setSelectedRange(const NSRange& range) {
    const uint64_t location = std::min(range.location, textLength_);
    selectedRange_ = {location, std::min(range.length, textLength_ - location)};
}

size_t UITextField::byteOffset(uint64_t utf16Index) const {
    if (utf16Index >= textLength_) return text_.size();
    return NSAttributedString::utf8Offset(text_, utf16Index);
}

void UITextField::replaceSelectedText(const std::string& text) {
    const size_t begin = byteOffset(selectedRange_.location);
    const size_t end = byteOffset(selectedRange_.max());
    if (attributedText_) {
        auto changed = attributedText_->mutableCopy();
        changed->replaceCharactersInRange(selectedRange_, text);
        attributedText_ = std::make_shared<NSAttributedString>(*changed);
    }
    const uint64_t removed = NSAttributedString::utf16Length(std::string_view(text_).substr(begin, end - begin));
    text_.replace(begin, end - begin, text);
    const uint64_t typed = NSAttributedString::utf16Length(text);
    textLength_ = textLength_ - removed + typed;
    selectedRange_ = {selectedRange_.location + typed, 0};
    setNeedsLayout();
}

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden(); }

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    auto fieldDelegate = delegate();
    if (fieldDelegate && !fieldDelegate->textFieldShouldBeginEditing(*this)) return false;
    if (!UIResponder::becomeFirstResponder()) return false;
    editing_ = true;
    if (clearsOnBeginEditing_) setText("");
    if (fieldDelegate) fieldDelegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(UIControlEvents::EditingDidBegin);
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    auto fieldDelegate = delegate();
    if (!UIResponder::isForcingResign() && fieldDelegate && !fieldDelegate->textFieldShouldEndEditing(*this)) {
        return false;
    }
    UIResponder::resignFirstResponder();
    editing_ = false;
    if (fieldDelegate) fieldDelegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(UIControlEvents::EditingDidEnd);
    return true;
}

bool UITextField::hostTap() {
    if (!hostCanInteract()) return false;
    return becomeFirstResponder();
}

bool UITextField::change(const NSRange& range, const std::string& replacement) {
    auto fieldDelegate = delegate();
    if (fieldDelegate && !fieldDelegate->shouldChangeCharactersInRange(*this, range, replacement)) return false;
    setSelectedRange(range);
    replaceSelectedText(replacement);
    sendActionsForControlEvents(UIControlEvents::EditingChanged);
    return true;
}

bool UITextField::hostTypeText(const std::string& text) {
    if (!isFirstResponder() && !hostTap()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    size_t position = 0;
    while (position < text.size() && isFirstResponder()) {
        const size_t start = position;
        if (!UnicodeText::nextCodePoint(text, position)) position = start + 1;  // a stray byte as itself
        change(selectedRange_, text.substr(start, position - start));
    }
    return true;
}

bool UITextField::hostDeleteBackward() {
    if (!isFirstResponder()) return false;
    NSRange range = selectedRange_;
    if (range.length == 0) {
        if (range.location == 0) return true;
        const size_t end = byteOffset(range.location);
        size_t begin = end;
        do {
            --begin;
        } while (begin > 0 && (static_cast<unsigned char>(text_[begin]) & 0xC0) == 0x80);
        const uint64_t units = NSAttributedString::utf16Length(std::string_view(text_).substr(begin, end - begin));
        range = {range.location - std::min(units, range.location), std::min(units, range.location)};
    }
    change(range, "");
    return true;
}

bool UITextField::hostPressReturn() {
    if (!isFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    auto fieldDelegate = delegate();
    if (fieldDelegate && !fieldDelegate->textFieldShouldReturn(*this)) return true;
    const bool exits = (allControlEvents() & UIControlEvents::EditingDidEndOnExit) != 0;
    sendActionsForControlEvents(UIControlEvents::EditingDidEndOnExit);
    if (exits) resignFirstResponder();
    return true;
}

bool UITextField::hostEndEditing() {
    if (!isFirstResponder()) return true;
    resignFirstResponder();
    return !isFirstResponder();
}

bool UITextField::hostClear() {
    if (!hostCanInteract()) return false;
    auto fieldDelegate = delegate();
    if (fieldDelegate && !fieldDelegate->textFieldShouldClear(*this)) return false;
    if (!isFirstResponder()) becomeFirstResponder();
    setText("");
    sendActionsForControlEvents(UIControlEvents::EditingChanged);
    return true;
}

CGSize UITextField::sizeThatFits(CGSize) const {
    const CGSize text = TextMeasurement::sizeOfText(text_.empty() ? placeholder_.value_or("") : text_, *font_, 0, 1);
    const CGFloat padding = borderStyle_ == UITextBorderStyle::RoundedRect ? 14 : 0;
    return {text.width + padding, std::ceil(font_->lineHeight()) + (borderStyle_ == UITextBorderStyle::RoundedRect ? 10 : 0)};
}

std::string UITextField::description() const {
    std::string text = UIView::description();
    text.pop_back();
    return text + "; text = '" + (isSecureTextEntry() ? std::string(text_.size(), '*') : text_) + "'>";
}

}  // namespace ovp
