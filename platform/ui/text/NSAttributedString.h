// NSAttributedString: text with attribute runs. Positions and ranges count UTF-16 code
// units, as NSString does, so ranges a caller computes with rangeOfString() line up with the
// runs. The text itself is kept as UTF-8. The runs cover the whole text in order; adjacent
// runs with equal attributes are merged, so effective ranges are as long as they can be.
// NSMutableAttributedString (its own header) adds the changes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class NSMutableAttributedString;

class NSAttributedString : public Object {
    OVP_CLASS(NSAttributedString, Object)
public:
    struct Run {
        NSRange range;
        Dictionary attributes;
    };

    NSAttributedString() = default;
    explicit NSAttributedString(std::string text, const Dictionary& attributes = {});
    NSAttributedString(const NSAttributedString& other) = default;

    const std::string& string() const { return text_; }
    uint64_t length() const { return length_; }

    // The attributes at a position (empty past the end); `effectiveRange` receives the run.
    Dictionary attributesAtIndex(uint64_t index, NSRange* effectiveRange = nullptr) const;
    Value attributeAtIndex(std::string_view name, uint64_t index, NSRange* effectiveRange = nullptr) const;
    const std::vector<Run>& runs() const { return runs_; }

    // The first occurrence of `text` (UTF-16 positions); {NSNotFound, 0} when absent or empty.
    NSRange rangeOfString(std::string_view text) const;
    // The UTF-8 text of a range; empty for a range past the end.
    std::string substringWithRange(const NSRange& range) const;
    std::shared_ptr<NSAttributedString> attributedSubstringFromRange(const NSRange& range) const;

    bool isEqualToAttributedString(const NSAttributedString& other) const;
    std::shared_ptr<NSMutableAttributedString> mutableCopy() const;
    std::shared_ptr<Object> copy() const override { return std::make_shared<NSAttributedString>(*this); }
    // The text, then each run's attributes in braces, as the platform prints it.
    std::string description() const override;

    // UTF-16 helpers shared with the text views: the length of UTF-8 text in UTF-16 code
    // units, and the UTF-8 byte offset of a UTF-16 position (clamped to the text).
    static uint64_t utf16Length(std::string_view text);
    static size_t utf8Offset(std::string_view text, uint64_t utf16Index);
    static NSRange rangeOfString(std::string_view haystack, std::string_view needle);

protected:
    // The mutations NSMutableAttributedString exposes; each answers false, changing nothing,
    // for a range that does not lie inside the text.
    bool replaceCharacters(const NSRange& range, std::string_view text);
    bool editAttributes(const NSRange& range, const std::function<void(Dictionary&)>& edit);
    void append(const NSAttributedString& other);
    void normalize();  // merges equal neighbours and drops empty runs

    std::string text_;
    uint64_t length_ = 0;
    std::vector<Run> runs_;
};

}  // namespace ovp
