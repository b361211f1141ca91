// UITextViewDelegate: what a text view asks and tells its delegate while it is edited
// (textViewShouldBeginEditing, shouldChangeTextInRange(view, range, text), textViewDidChange,
// ...). The defaults allow everything.
#pragma once

#include <string>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UITextView;

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;

    virtual bool textViewShouldBeginEditing(UITextView& textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(UITextView& textView) { (void)textView; }
    virtual bool textViewShouldEndEditing(UITextView& textView) {
        (void)textView;
        return true;
    }
    virtual void textViewDidEndEditing(UITextView& textView) { (void)textView; }
    virtual bool shouldChangeTextInRange(UITextView& textView, const NSRange& range, const std::string& text) {
        (void)textView;
        (void)range;
        (void)text;
        return true;
    }
    virtual void textViewDidChange(UITextView& textView) { (void)textView; }
    virtual void textViewDidChangeSelection(UITextView& textView) { (void)textView; }
};

}  // namespace ovp
