// UITextView: scrollable, multi-line text, editable or not, selectable or not, with its font,
// colour, alignment, insets, data detectors, keyboard traits and a delegate (not kept). Setting
// the text from code tells nobody. hostTypeText() taps the view (an editable one becomes first
// responder through textViewShouldBeginEditing) and types each character through
// shouldChangeTextInRange, then textViewDidChange; hostEndEditing() resigns through
// textViewShouldEndEditing. A view that is not editable takes no typing.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/views/UIScrollView.h"
#include "platform/ui/controls/TextStorage.h"
#include "platform/ui/controls/UITextInputTraits.h"
#include "platform/ui/controls/UITextViewDelegate.h"

namespace ovp {

class NSAttributedString;
class UIFont;

namespace UIDataDetectorTypes {
inline constexpr uint64_t None = 0;
inline constexpr uint64_t PhoneNumber = 1 << 0;
inline constexpr uint64_t Link = 1 << 1;
inline constexpr uint64_t Address = 1 << 2;
inline constexpr uint64_t CalendarEvent = 1 << 3;
inline constexpr uint64_t All = ~uint64_t{0};
}  // namespace UIDataDetectorTypes

class UITextView : public UIScrollView, public UITextInputTraits, public TextStorage {
    OVP_CLASS(UITextView, UIScrollView)
public:
    UITextView();

    // The text, its font, colour, alignment, selection and input views: TextStorage.
    virtual void setText(const std::string& text);
    virtual void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
    virtual void setFont(const std::shared_ptr<UIFont>& font);
    virtual void setTextColor(const std::shared_ptr<UIColor>& color);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    uint64_t dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(uint64_t types) { dataDetectorTypes_ = types; }
    UIEdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(const UIEdgeInsets& insets) { textContainerInset_ = insets; }

    std::shared_ptr<UITextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate) { delegate_ = delegate; }

    bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    bool hostTypeText(const std::string& text);
    bool hostEndEditing();

    // The text's size within the width, plus the container insets.
    CGSize sizeThatFits(CGSize size) const override;

private:
    bool editable_ = true;
    bool selectable_ = true;
    uint64_t dataDetectorTypes_ = UIDataDetectorTypes::None;
    UIEdgeInsets textContainerInset_{8, 0, 8, 0};
    WeakRef<UITextViewDelegate> delegate_;
};

}  // namespace ovp
