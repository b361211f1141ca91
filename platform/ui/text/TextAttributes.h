// TextAttributes: the attribute names of attributed text (their values are those of the
// platform, so keyed archives and dictionaries that name them agree) and the text layout
// enumerations labels, text fields and paragraph styles share.
#pragma once

#include <cstdint>

namespace ovp {

inline constexpr const char* NSFontAttributeName = "NSFont";                        // UIFont
inline constexpr const char* NSParagraphStyleAttributeName = "NSParagraphStyle";    // NSParagraphStyle
inline constexpr const char* NSForegroundColorAttributeName = "NSColor";            // UIColor
inline constexpr const char* NSBackgroundColorAttributeName = "NSBackgroundColor";  // UIColor
inline constexpr const char* NSKernAttributeName = "NSKern";                        // number
inline constexpr const char* NSUnderlineStyleAttributeName = "NSUnderline";         // number
inline constexpr const char* NSStrikethroughStyleAttributeName = "NSStrikethrough"; // number
inline constexpr const char* NSLinkAttributeName = "NSLink";                        // string
inline constexpr const char* NSBaselineOffsetAttributeName = "NSBaselineOffset";    // number

enum class NSTextAlignment : int64_t { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class NSLineBreakMode : int64_t {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

}  // namespace ovp
