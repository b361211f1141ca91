// TextStorage: the shared text, its styling and the selection edits.
#include "platform/ui/controls/TextStorage.h"

#include <algorithm>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

TextStorage::TextStorage(CGFloat defaultFontSize)
    : defaultFontSize_(defaultFontSize),
      font_(UIFont::systemFontOfSize(defaultFontSize)),
      textColor_(UIColor::blackColor()) {}

void TextStorage::storeText(const std::string& text) {
    text_ = text;
    attributedText_.reset();
    selectedRange_ = {NSAttributedString::utf16Length(text_), 0};
}

std::shared_ptr<NSAttributedString> TextStorage::attributedText() const {
    if (attributedText_) return attributedText_;
    return std::make_shared<NSAttributedString>(
        text_, Dictionary{{NSFontAttributeName, font_}, {NSForegroundColorAttributeName, textColor_}});
}

void TextStorage::storeAttributedText(const NSAttributedString& text) {
    attributedText_ = std::make_shared<NSAttributedString>(text);
    text_ = text.string();
    selectedRange_ = {text.length(), 0};
}

void TextStorage::storeFont(const std::shared_ptr<UIFont>& font) {
    font_ = font ? font : UIFont::systemFontOfSize(defaultFontSize_);
}

void TextStorage::storeTextColor(const std::shared_ptr<UIColor>& color) {
    textColor_ = color ? color : UIColor::blackColor();
}

void TextStorage::setSelectedRange(const NSRange& range) {
    const uint64_t length = NSAttributedString::utf16Length(text_);
    const uint64_t location = std::min(range.location, length);
    selectedRange_ = {location, std::min(range.length, length - location)};
}

void TextStorage::replaceSelection(const std::string& text) {
    const size_t begin = NSAttributedString::utf8Offset(text_, selectedRange_.location);
    const size_t end = NSAttributedString::utf8Offset(text_, selectedRange_.max());
    if (attributedText_) {
        auto changed = attributedText_->mutableCopy();
        changed->replaceCharactersInRange(selectedRange_, text);
        attributedText_ = std::make_shared<NSAttributedString>(*changed);
    }
    text_.replace(begin, end - begin, text);
    selectedRange_ = {selectedRange_.location + NSAttributedString::utf16Length(text), 0};
}

}  // namespace ovp
