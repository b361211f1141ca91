// UITextView: text, editability and typing through the delegate.
#include "platform/ui/controls/UITextView.h"

#include <algorithm>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/text/TextMeasurement.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

// Gives multi-line text an editing session that reports through the delegate alone, with no
// control events. Typing goes character by character from hostTypeText() through
// shouldChangeTextInRange to TextStorage's selection, then textViewDidChange. editable_ gates the
// start of a session through canBecomeFirstResponder(), and turning it off asks a running one to
// end.
OVP_DEFINE_CLASS(UITextView) {
    declareTextStorageProperties(builder);
    builder.property("editable", "isEditable", OVP_IMPL(isEditable), OVP_IMPL(setEditable))
        .property("selectable", "isSelectable", OVP_IMPL(isSelectable), OVP_IMPL(setSelectable));
}

UITextView::UITextView() : TextStorage(12) {}

void UITextView::setText(const std::string& text) {
    storeText(text);
    setNeedsLayout();
}

void UITextView::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    // Null takes the setText() path, which also requests layout.
    if (!text) return setText("");
    storeAttributedText(*text);
}

void UITextView::setFont(const std::shared_ptr<UIFont>& font) {
    noteAppearanceProperty("setFont:");
    storeFont(font);
}

void UITextView::setTextColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTextColor:");
    storeTextColor(color);
}

void UITextView::setEditable(bool editable) {
    editable_ = editable;
    // editable_ is already false here, so a did-end handler cannot simply give the view focus
    // again. The delegate may still refuse, and the view then stays first responder.
    if (!editable_ && isFirstResponder()) resignFirstResponder();
}

bool UITextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Keeps the view alive through the delegate calls, which may release it.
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
    // A forced resign skips the question but not the did-end notice.
    if (!UIResponder::isForcingResign() && viewDelegate && !viewDelegate->textViewShouldEndEditing(*this)) {
        return false;
    }
    UIResponder::resignFirstResponder();
    if (viewDelegate) viewDelegate->textViewDidEndEditing(*this);
    return true;
}

bool UITextView::hostTypeText(const std::string& text) {
    // A view that already has focus takes text without the touch check; otherwise it must be
    // touchable and gain focus first.
    if (!isFirstResponder() && !(canReceiveTouches() && becomeFirstResponder())) return false;
    auto self = std::static_pointer_cast<UITextView>(shared_from_this());
    size_t position = 0;
    while (position < text.size() && isFirstResponder()) {
        const size_t start = position;
        if (!UnicodeText::nextCodePoint(text, position)) position = start + 1;
        const std::string piece = text.substr(start, position - start);
        // Locked anew for each character, as the last callback may have replaced or released the
        // delegate; this local then serves both calls.
        auto viewDelegate = delegate();
        // A refusal drops this character and goes on to the next.
        if (viewDelegate && !viewDelegate->shouldChangeTextInRange(*this, selectedRange(), piece)) continue;
        replaceSelection(piece);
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
    const auto& attributed = attributedTextAsSet();
    const UIFont& shownFont = *font();
    const std::string& shownText = text();
    const CGSize text = attributed ? TextMeasurement::sizeOfAttributedText(*attributed, shownFont, width, 0)
                                   : TextMeasurement::sizeOfText(shownText, shownFont, width, 0);
    // A positive width comes back unchanged, even for narrower text; otherwise the measured width
    // plus the side insets is used. Text 40 high with insets of 8 above and below gives 56.
    return {size.width > 0 ? size.width : text.width + textContainerInset_.left + textContainerInset_.right,
            text.height + textContainerInset_.top + textContainerInset_.bottom};
}

}  // namespace ovp
