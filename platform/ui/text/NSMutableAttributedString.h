// NSMutableAttributedString: attributed text that can be changed. Every change with a range
// that does not lie inside the text changes nothing and answers false (the platform raises).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/text/NSAttributedString.h"

namespace ovp {

class NSMutableAttributedString : public NSAttributedString {
    OVP_CLASS(NSMutableAttributedString, NSAttributedString)
public:
    NSMutableAttributedString() = default;
    explicit NSMutableAttributedString(std::string text, const Dictionary& attributes = {})
        : NSAttributedString(std::move(text), attributes) {}
    explicit NSMutableAttributedString(const NSAttributedString& other) : NSAttributedString(other) {}

    bool addAttribute(const std::string& name, const Value& value, const NSRange& range);
    bool addAttributes(const Dictionary& attributes, const NSRange& range);
    bool setAttributes(const Dictionary& attributes, const NSRange& range);
    bool removeAttribute(std::string_view name, const NSRange& range);
    // The replaced characters' new text takes the attributes of the first replaced character
    // (or of the character before, when the range is empty).
    bool replaceCharactersInRange(const NSRange& range, std::string_view text);
    bool deleteCharactersInRange(const NSRange& range) { return replaceCharactersInRange(range, ""); }
    void appendAttributedString(const NSAttributedString& other) { append(other); }
    void setString(std::string_view text) { replaceCharactersInRange({0, length()}, text); }

    std::shared_ptr<Object> copy() const override { return std::make_shared<NSAttributedString>(*this); }
};

}  // namespace ovp
