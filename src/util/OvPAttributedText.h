// OvPAttributedText: styling a part of a text by its first occurrence, as the developer rows
// and the page header do for each of their lines. An empty part has no occurrence: it is
// skipped, and so is a part the text does not contain, so no attribute range ever leaves the
// text.
// Threads: any (works on the string it is given).
#pragma once

#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class NSMutableAttributedString;

class OvPAttributedText {
public:
    // Adds the attributes over the first occurrence of `part`; the range styled, or nothing.
    static std::optional<NSRange> styleFirstOccurrence(NSMutableAttributedString& text, std::string_view part,
                                                       const Dictionary& attributes);
    // Adds the attributes over [location, end of text); nothing for an empty range.
    static bool styleToEnd(NSMutableAttributedString& text, uint64_t location, const Dictionary& attributes);
};

}  // namespace ovp
