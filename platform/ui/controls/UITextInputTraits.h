// UITextInputTraits: the keyboard traits text fields and text views share (keyboard type,
// return key, secure entry, autocorrection, autocapitalisation, spell checking, appearance),
// with the platform's enumeration values.
#pragma once

#include <cstdint>

namespace ovp {

// Stores keyboard settings as plain values for the text classes that inherit them. Each setter
// just replaces its field, with no layout request, event or range check, and the next getter call
// returns the new value. The enumerators carry explicit numbers, so changing one alters what an
// integer cast to the type means. With int64_t underneath, a 64-bit integer that has no enumerator
// can still be cast and stored.
enum class UIKeyboardType : int64_t {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
    WebSearch = 10,
    ASCIICapableNumberPad = 11,
};

enum class UIReturnKeyType : int64_t {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10,
    Continue = 11,
};

// Three states, not a flag: casting false gives Default and true gives No, so a bool has to be
// mapped to No or Yes explicitly.
enum class UITextAutocorrectionType : int64_t { Default = 0, No = 1, Yes = 2 };
// Unlike the other enumerations here it has no Default; zero means None.
enum class UITextAutocapitalizationType : int64_t { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };
enum class UITextSpellCheckingType : int64_t { Default = 0, No = 1, Yes = 2 };
enum class UIKeyboardAppearance : int64_t { Default = 0, Dark = 1, Light = 2 };

// Serves as an extra base beside the view class. Its destructor is not virtual, so an object must
// not be deleted through a pointer to this type.
class UITextInputTraits {
public:
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    bool isSecureTextEntry() const { return secureTextEntry_; }
    // UITextField::description() reads the flag on each call, so a change masks or unmasks the
    // printed text at once.
    void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }
    UITextAutocorrectionType autocorrectionType() const { return autocorrectionType_; }
    void setAutocorrectionType(UITextAutocorrectionType type) { autocorrectionType_ = type; }
    UITextAutocapitalizationType autocapitalizationType() const { return autocapitalizationType_; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { autocapitalizationType_ = type; }
    UITextSpellCheckingType spellCheckingType() const { return spellCheckingType_; }
    void setSpellCheckingType(UITextSpellCheckingType type) { spellCheckingType_ = type; }
    UIKeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
    void setKeyboardAppearance(UIKeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
    bool enablesReturnKeyAutomatically() const { return enablesReturnKeyAutomatically_; }
    void setEnablesReturnKeyAutomatically(bool enables) { enablesReturnKeyAutomatically_ = enables; }

private:
    UIKeyboardType keyboardType_ = UIKeyboardType::Default;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
    bool secureTextEntry_ = false;
    UITextAutocorrectionType autocorrectionType_ = UITextAutocorrectionType::Default;
    // The one setting whose initial value is not zero: a fresh object holds Sentences (2).
    UITextAutocapitalizationType autocapitalizationType_ = UITextAutocapitalizationType::Sentences;
    UITextSpellCheckingType spellCheckingType_ = UITextSpellCheckingType::Default;
    UIKeyboardAppearance keyboardAppearance_ = UIKeyboardAppearance::Default;
    bool enablesReturnKeyAutomatically_ = false;
};

}  // namespace ovp
