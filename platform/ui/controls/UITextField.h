// UITextField: one line of editable text with its placeholder, font, colour, alignment,
// border, clear button and side views, keyboard traits, input view and input accessory view,
// selection (UTF-16 range) and a delegate (not kept). Setting the text from code sends
// nothing. The host operations go through the delegate as typing on a device does:
// hostTypeText() taps the field (it becomes first responder through
// textFieldShouldBeginEditing) and types each character (shouldChangeCharactersInRange, then
// the change and editing-changed); hostPressReturn() asks textFieldShouldReturn and sends
// editing-did-end-on-exit, after which a field with targets for that event gives up the
// keyboard; hostEndEditing() resigns (textFieldShouldEndEditing may refuse).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/controls/TextStorage.h"
#include "platform/ui/controls/UIControl.h"
#include "platform/ui/controls/UITextFieldDelegate.h"
#include "platform/ui/controls/UITextInputTraits.h"

namespace ovp {

class NSAttributedString;
class UIFont;

enum class UITextBorderStyle : int64_t { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class UITextFieldViewMode : int64_t { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

class UITextField : public UIControl, public UITextInputTraits, public TextStorage {
    OVP_CLASS(UITextField, UIControl)
public:
    UITextField();

    // The text, its font, colour, alignment, selection and input views: TextStorage.
    virtual void setText(const std::string& text);
    virtual void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::optional<std::string>& placeholder);
    std::shared_ptr<NSAttributedString> attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(const std::shared_ptr<NSAttributedString>& placeholder);

    virtual void setFont(const std::shared_ptr<UIFont>& font);
    virtual void setTextColor(const std::shared_ptr<UIColor>& color);
    virtual void setTextAlignment(NSTextAlignment alignment) { TextStorage::setTextAlignment(alignment); }
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSizeToFitWidth_ = adjusts; }
    CGFloat minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(CGFloat size) { minimumFontSize_ = size; }
    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode) { leftViewMode_ = mode; }
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<UIView>& view);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode mode) { rightViewMode_ = mode; }

    // Replaces the selection with the text and puts the cursor after it; no delegate and no
    // event (the form code uses: replace(selectedTextRange, withText:)).
    void replaceSelectedText(const std::string& text);

    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }
    bool isEditing() const { return editing_; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // A tap into the field: it becomes first responder.
    bool hostTap() override;
    bool hostTypeText(const std::string& text);
    // The delete key: removes the selection, or the character before the cursor.
    bool hostDeleteBackward();
    bool hostPressReturn();
    bool hostEndEditing();
    // The clear button (textFieldShouldClear).
    bool hostClear();

    CGSize sizeThatFits(CGSize size) const override;
    std::string description() const override;

private:
    bool change(const NSRange& range, const std::string& replacement);

    std::optional<std::string> placeholder_;
    std::shared_ptr<NSAttributedString> attributedPlaceholder_;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumFontSize_ = 0;
    std::shared_ptr<UIView> leftView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIView> rightView_;
    UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::Never;
    WeakRef<UITextFieldDelegate> delegate_;
    bool editing_ = false;
};

}  // namespace ovp
