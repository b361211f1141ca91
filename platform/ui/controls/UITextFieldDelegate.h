// UITextFieldDelegate: what a text field asks and tells its delegate while it is edited.
// textFieldShouldBeginEditing: is textFieldShouldBeginEditing(field), and
// textField:shouldChangeCharactersInRange:replacementString: is
// shouldChangeCharactersInRange(field, range, replacement). The defaults allow everything.
#pragma once

#include <string>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(UITextField& textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidBeginEditing(UITextField& textField) { (void)textField; }
    virtual bool textFieldShouldEndEditing(UITextField& textField) {
        (void)textField;
        return true;
    }
    virtual void textFieldDidEndEditing(UITextField& textField) { (void)textField; }
    // The range counts UTF-16 code units of the current text.
    virtual bool shouldChangeCharactersInRange(UITextField& textField, const NSRange& range,
                                               const std::string& replacement) {
        (void)textField;
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(UITextField& textField) {
        (void)textField;
        return true;
    }
    virtual bool textFieldShouldReturn(UITextField& textField) {
        (void)textField;
        return true;
    }
};

}  // namespace ovp
