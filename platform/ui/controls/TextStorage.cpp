// TextStorage: the shared text, its styling and the selection edits.
#include "platform/ui/controls/TextStorage.h"

#include <algorithm>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

// Holds a text with its styling and selection, and keeps the string, its UTF-16 length, the
// attributed copy and the selected range in step. Selections count UTF-16 units while the string
// is indexed in bytes, so edits go through byteOffset. Storing text sets all of these afresh,
// whereas replaceSelection adjusts them by what was removed and typed.
TextStorage::TextStorage(CGFloat defaultFontSize)
    : defaultFontSize_(defaultFontSize),
      font_(UIFont::systemFontOfSize(defaultFontSize)),
      textColor_(UIColor::blackColor()) {}

void TextStorage::storeText(const std::string& text) {
    text_ = text;
    textLength_ = NSAttributedString::utf16Length(text_);
    attributedText_.reset();
    selectedRange_ = {textLength_, 0};
}

std::shared_ptr<NSAttributedString> TextStorage::attributedText() const {
    // A stored attributed text is returned as it is, so later font or colour changes do not show
    // in it. Without one, each call builds a new object.
    if (attributedText_) return attributedText_;
    return std::make_shared<NSAttributedString>(
        text_, Dictionary{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void TextStorage::storeAttributedText(const NSAttributedString& text) {
    attributedText_ = std::make_shared<NSAttributedString>(text);
    text_ = text.string();
    textLength_ = NSAttributedString::utf16Length(text_);
    selectedRange_ = {textLength_, 0};
}

void TextStorage::storeFont(const std::shared_ptr<UIFont>& font) {
    font_ = font ? font : UIFont::systemFontOfSize(defaultFontSize_);
}

void TextStorage::storeTextColor(const std::shared_ptr<UIColor>& color) {
    textColor_ = color ? color : UIColor::blackColor();
}

void TextStorage::setSelectedRange(const NSRange& range) {
    // The location is clamped first so that the unsigned subtraction below cannot wrap. In a text
    // of 5 units, {3, 10} becomes {3, 2} and {9, 4} becomes {5, 0}.
    const uint64_t location = std::min(range.location, textLength_);
    selectedRange_ = {location, std::min(range.length, textLength_ - location)};
}

size_t TextStorage::byteOffset(uint64_t utf16Index) const {
    if (utf16Index >= textLength_) return text_.size();
    return NSAttributedString::utf8Offset(text_, utf16Index);
}

void TextStorage::replaceSelection(const std::string& text) {
    const size_t begin = byteOffset(selectedRange_.location);
    const size_t end = byteOffset(selectedRange_.max());
    if (attributedText_) {
        auto changed = attributedText_->mutableCopy();
        changed->replaceCharactersInRange(selectedRange_, text);
        attributedText_ = std::make_shared<NSAttributedString>(*changed);
    }
    // The removed part must be measured before text_ changes. With "a", a two-unit emoji and "b",
    // the length is 4; replacing the emoji at {1, 2} with "xyz" gives 4 - 2 + 3 = 5 and puts the
    // cursor at 4.
    const uint64_t removed = NSAttributedString::utf16Length(std::string_view(text_).substr(begin, end - begin));
    text_.replace(begin, end - begin, text);
    const uint64_t typed = NSAttributedString::utf16Length(text);
    textLength_ = textLength_ - removed + typed;
    selectedRange_ = {selectedRange_.location + typed, 0};
}

}  // namespace ovp
