// UITextField: text and selection, first responder and the typing as a device does it.
#include "platform/ui/controls/UITextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

// Runs an editing session on a one-line field: focus, typing, deletion, return and clearing. The
// host operations act as the user; typed and deleted text funnels into change(), which asks the
// delegate, edits the selection through TextStorage and sends editing-changed.
// becomeFirstResponder() and resignFirstResponder() open and close the session, putting the
// should-question before the state change and the did-notice after it. The delegate is held
// weakly, so these methods lock it into a local before calling it.
OVP_DEFINE_CLASS(UITextField) {
    declareTextStorageProperties(builder);
    // The keyboard traits are members of UITextInputTraits, so a member pointer to one would have
    // that class's type; the lambdas name UITextField as the receiver instead.
    builder.property("placeholder", OVP_IMPL(placeholder), OVP_IMPL(setPlaceholder))
        .property("attributedPlaceholder", OVP_IMPL(attributedPlaceholder), OVP_IMPL(setAttributedPlaceholder))
        .property("keyboardType", [](const UITextField& self) { return self.keyboardType(); },
                  [](UITextField& self, UIKeyboardType type) { self.setKeyboardType(type); })
        .property("returnKeyType", [](const UITextField& self) { return self.returnKeyType(); },
                  [](UITextField& self, UIReturnKeyType type) { self.setReturnKeyType(type); })
        .property("secureTextEntry", "isSecureTextEntry",
                  [](const UITextField& self) { return self.isSecureTextEntry(); },
                  [](UITextField& self, bool secure) { self.setSecureTextEntry(secure); })
        .method("setAutocorrectionType:",
                [](UITextField& self, UITextAutocorrectionType type) { self.setAutocorrectionType(type); })
        .method("setAutocapitalizationType:",
                [](UITextField& self, UITextAutocapitalizationType type) { self.setAutocapitalizationType(type); })
        .property("clearButtonMode", OVP_IMPL(clearButtonMode), OVP_IMPL(setClearButtonMode))
        .property("inputView", OVP_IMPL(inputView), OVP_IMPL(setInputView))
        .property("inputAccessoryView", OVP_IMPL(inputAccessoryView), OVP_IMPL(setInputAccessoryView))
        .method("isEditing", OVP_IMPL(isEditing));
}

UITextField::UITextField() : TextStorage(17) {}

void UITextField::setText(const std::string& text) {
    storeText(text);
    setNeedsLayout();
}

void UITextField::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    // Null clears through the virtual setText(), so a subclass's override sees it too.
    if (!text) {
        setText("");
        return;
    }
    storeAttributedText(*text);
}

void UITextField::setPlaceholder(const std::optional<std::string>& placeholder) {
    placeholder_ = placeholder;
    // Uses the font of this moment and keeps both forms in step: no value clears both, while an
    // empty string gives an empty attributed one.
    attributedPlaceholder_ =
        placeholder ? std::make_shared<NSAttributedString>(*placeholder, Dictionary{{NSFontAttributeName, font()}})
                    : nullptr;
}

void UITextField::setAttributedPlaceholder(const std::shared_ptr<NSAttributedString>& placeholder) {
    // Stores a copy, so later changes to the caller's object do not show here, and takes the plain
    // form from its string.
    attributedPlaceholder_ = placeholder ? std::make_shared<NSAttributedString>(*placeholder) : nullptr;
    placeholder_ = placeholder ? std::optional<std::string>(placeholder->string()) : std::nullopt;
}

void UITextField::setFont(const std::shared_ptr<UIFont>& font) {
    noteAppearanceProperty("setFont:");
    storeFont(font);
}

void UITextField::setTextColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTextColor:");
    storeTextColor(color);
}

void UITextField::setLeftView(const std::shared_ptr<UIView>& view) {
    // The old view is detached only while it is still this field's child; other code may have
    // moved it to a new parent since.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = view;
    if (leftView_) addSubview(leftView_);
}

void UITextField::setRightView(const std::shared_ptr<UIView>& view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = view;
    if (rightView_) addSubview(rightView_);
}

void UITextField::replaceSelectedText(const std::string& text) {
    replaceSelection(text);
    setNeedsLayout();
}

bool UITextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden(); }

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    auto fieldDelegate = delegate();
    // Asked before any state changes, so a refusal leaves focus and text as they were.
    if (fieldDelegate && !fieldDelegate->textFieldShouldBeginEditing(*this)) return false;
    if (!UIResponder::becomeFirstResponder()) return false;
    // Set ahead of the did-begin notice and event, so isEditing() is already true inside them.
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
    // A forced resign does not ask the delegate, yet the did-end notice and event below still go
    // out.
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
    // Selecting the range here makes the replacement hit what the delegate approved, even if its
    // callback moved the cursor.
    setSelectedRange(range);
    replaceSelectedText(replacement);
    sendActionsForControlEvents(UIControlEvents::EditingChanged);
    return true;
}

bool UITextField::hostTypeText(const std::string& text) {
    if (!isFirstResponder() && !hostTap()) return false;
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    size_t position = 0;
    // Focus is checked before each character, as the delegate or an action may resign midway; the
    // rest is then dropped and the result is still true. A character the delegate refuses is
    // skipped and typing goes on.
    while (position < text.size() && isFirstResponder()) {
        const size_t start = position;
        if (!UnicodeText::nextCodePoint(text, position)) position = start + 1;  // a stray byte as itself
        change(selectedRange(), text.substr(start, position - start));
    }
    return true;
}

bool UITextField::hostDeleteBackward() {
    if (!isFirstResponder()) return false;
    NSRange range = selectedRange();
    if (range.length == 0) {
        if (range.location == 0) return true;
        const std::string& current = text();
        const size_t end = byteOffset(range.location);
        size_t begin = end;
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte. For an "a" and a
        // four-byte emoji with the cursor at 3, end is 5 and begin stops at 1; those bytes are 2
        // UTF-16 units, so the range becomes {1, 2}.
        do {
            --begin;
        } while (begin > 0 && (static_cast<unsigned char>(current[begin]) & 0xC0) == 0x80);
        const uint64_t units = NSAttributedString::utf16Length(std::string_view(current).substr(begin, end - begin));
        // Capping at the location keeps the unsigned subtraction from wrapping.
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
    // Read before sending, because an action may add or remove targets.
    const bool exits = (allControlEvents() & UIControlEvents::EditingDidEndOnExit) != 0;
    sendActionsForControlEvents(UIControlEvents::EditingDidEndOnExit);
    if (exits) resignFirstResponder();
    return true;
}

bool UITextField::hostEndEditing() {
    if (!isFirstResponder()) return true;
    resignFirstResponder();
    // Reads the state afterwards, since the delegate may refuse or a did-end handler may take
    // focus back.
    return !isFirstResponder();
}

bool UITextField::hostClear() {
    if (!hostCanInteract()) return false;
    auto fieldDelegate = delegate();
    if (fieldDelegate && !fieldDelegate->textFieldShouldClear(*this)) return false;
    if (!isFirstResponder()) becomeFirstResponder();
    // Bypasses change(), so shouldChangeCharactersInRange is not asked and editing-changed has to
    // be sent here.
    setText("");
    sendActionsForControlEvents(UIControlEvents::EditingChanged);
    return true;
}

CGSize UITextField::sizeThatFits(CGSize) const {
    // Fetched before the local named text hides the text() method.
    const std::string& current = text();
    const UIFont& shownFont = *font();
    const CGSize text =
        TextMeasurement::sizeOfText(current.empty() ? placeholder_.value_or("") : current, shownFont, 0, 1);
    const CGFloat padding = borderStyle_ == UITextBorderStyle::RoundedRect ? 14 : 0;
    // A line height of 20.3 becomes 21, or 31 with the rounded border's extra 10.
    return {text.width + padding, std::ceil(shownFont.lineHeight()) + (borderStyle_ == UITextBorderStyle::RoundedRect ? 10 : 0)};
}

std::string UITextField::description() const {
    const std::string& shown = text();
    std::string text = UIView::description();
    // Cuts the last character of the base description so the text can be added before a new
    // closing '>'.
    text.pop_back();
    // A secure field prints one asterisk per UTF-8 byte, not per character.
    return text + "; text = '" + (isSecureTextEntry() ? std::string(shown.size(), '*') : shown) + "'>";
}

}  // namespace ovp
