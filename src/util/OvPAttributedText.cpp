// First-occurrence styling (see the header).
#include "src/util/OvPAttributedText.h"

#include "platform/ui/text/NSMutableAttributedString.h"

namespace ovp {

// Adds attributes to one range of a string, either found by search or running from a position to
// the end, and checks that range against the text first.
std::optional<NSRange> OvPAttributedText::styleFirstOccurrence(NSMutableAttributedString& text, std::string_view part,
                                                               const Dictionary& attributes) {
    if (part.empty()) return std::nullopt;
    const NSRange range = text.rangeOfString(part);
    if (range.location == NSRange::kNotFound || range.length == 0 || range.max() > text.length()) return std::nullopt;
    if (!text.addAttributes(attributes, range)) return std::nullopt;
    return range;
}

bool OvPAttributedText::styleToEnd(NSMutableAttributedString& text, uint64_t location, const Dictionary& attributes) {
    if (location >= text.length()) return false;
    // For length 10 and location 4 the range is {4, 6}; the check above keeps the unsigned
    // subtraction from wrapping.
    return text.addAttributes(attributes, NSRange{location, text.length() - location});
}

}  // namespace ovp
