// TextStorage: the text that UITextField and UITextView both hold and edit, a base of both
// so that the two agree: the plain text, the attributed text set from code (dropped
// when plain text is set), the font and colour (a null one falls back to the system font of
// the owner's size, or black), the alignment, the selection in UTF-16 code units (kept inside
// the text), the input and accessory views, and the replacement of the selection as typing
// does it. The owner's setters add what is a view's business (layout, the appearance
// proxy) and it registers the shared selectors with declareTextStorageProperties(). Main thread, like the
// views that own it.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/TextAttributes.h"

namespace ovp {

class UIColor;
class UIFont;
class UIView;

class TextStorage {
public:
    const std::string& text() const { return text_; }
    // The attributed text as set, or the plain text in the font and colour.
    std::shared_ptr<NSAttributedString> attributedText() const;
    const std::shared_ptr<UIFont>& font() const { return font_; }
    const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }

    // What shows instead of the keyboard, and the bar above it.
    const std::shared_ptr<UIView>& inputView() const { return inputView_; }
    void setInputView(const std::shared_ptr<UIView>& view) { inputView_ = view; }
    const std::shared_ptr<UIView>& inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(const std::shared_ptr<UIView>& view) { inputAccessoryView_ = view; }

    // The selection in UTF-16 code units (the cursor when empty), kept inside the text.
    const NSRange& selectedRange() const { return selectedRange_; }
    void setSelectedRange(const NSRange& range);

protected:
    explicit TextStorage(CGFloat defaultFontSize);
    ~TextStorage() = default;

    // The owner's setters store through these and add the view's part.
    // Plain text: the attributed text is dropped and the cursor goes to the end.
    void storeText(const std::string& text);
    // A copy of the attributed text; its string becomes the text, the cursor goes to the end.
    void storeAttributedText(const NSAttributedString& text);
    void storeFont(const std::shared_ptr<UIFont>& font);
    void storeTextColor(const std::shared_ptr<UIColor>& color);
    // Replaces the selection (in the attributed text too, when there is one) and puts the
    // cursor after the new text.
    void replaceSelection(const std::string& text);
    // The attributed text set from code; null after plain text.
    const std::shared_ptr<NSAttributedString>& attributedTextAsSet() const { return attributedText_; }
    // The byte offset of a UTF-16 index into the text; the end of the text, where typing
    // happens, costs nothing.
    size_t byteOffset(uint64_t utf16Index) const;

private:
    CGFloat defaultFontSize_;
    std::string text_;
    // text_'s length in UTF-16 units, kept with it so that a keystroke does not measure the
    // whole text again.
    uint64_t textLength_ = 0;
    std::shared_ptr<NSAttributedString> attributedText_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::Natural;
    std::shared_ptr<UIView> inputView_;
    std::shared_ptr<UIView> inputAccessoryView_;
    NSRange selectedRange_;
};

// The selectors both text classes answer from their storage; Owner is the class being
// declared, and the implementations are its own (overridable) members.
template <typename Owner>
void declareTextStorageProperties(ClassBuilder<Owner>& builder) {
    using OvpSelf = Owner;  // what OVP_IMPL names the members of
    builder.property("text", OVP_IMPL(text), OVP_IMPL(setText))
        .property("attributedText", OVP_IMPL(attributedText), OVP_IMPL(setAttributedText))
        .property("font", OVP_IMPL(font), OVP_IMPL(setFont))
        .property("textColor", OVP_IMPL(textColor), OVP_IMPL(setTextColor))
        .property("textAlignment", OVP_IMPL(textAlignment), OVP_IMPL(setTextAlignment))
        .property("selectedRange", OVP_IMPL(selectedRange), OVP_IMPL(setSelectedRange));
}

}  // namespace ovp
