// NSString's comparisons: compare: and compare:options: (case-insensitive and numeric search,
// "1.10" after "1.9", "2" before "10"), and localizedCaseInsensitiveCompare: through ICU's
// collation for a locale (the current one by default).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/foundation/text/Locale.h"

namespace ovp {

enum class ComparisonResult : int { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

// The options of compare:options: that the platform honours (Foundation's bit values).
enum StringCompareOptions : uint32_t {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,  // accepted; comparisons here are always by code point
    NSNumericSearch = 64,
};

class StringComparison {
public:
    // Code point by code point (UTF-8 order is code point order). With NSNumericSearch, runs
    // of ASCII digits at the same place compare by their value ("007" equals "7"); with
    // NSCaseInsensitiveSearch, code points compare case-folded. A text that ends first
    // orders first.
    static ComparisonResult compare(std::string_view left, std::string_view right, uint32_t options = 0);

    // The locale's collation, ignoring case but not accents.
    static ComparisonResult localizedCaseInsensitiveCompare(std::string_view left, std::string_view right);
    static ComparisonResult localizedCaseInsensitiveCompare(std::string_view left, std::string_view right,
                                                           const Locale& locale);
};

}  // namespace ovp
