// NSString's comparisons (see StringComparison.h).
#include "platform/foundation/text/StringComparison.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/coll.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace ovp {
namespace {

// Orders UTF-8 strings in two ways: by code point, with optional case folding and digit runs
// compared by value, or by a locale's ICU collator. compare walks both texts with one index each,
// which its helpers move forward, and the first difference decides. The localised comparison takes
// a collator from a process-wide cache under its lock, and falls back to the caseless code point
// order when ICU fails.
ComparisonResult resultOf(int difference) {
    if (difference < 0) return ComparisonResult::OrderedAscending;
    if (difference > 0) return ComparisonResult::OrderedDescending;
    return ComparisonResult::OrderedSame;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The next code point at `index`; a byte that is no UTF-8 reads as itself, so every text
// compares and no text is skipped.
int32_t nextCodePoint(std::string_view text, size_t& index) {
    // The index must be inside the text. It moves by at least one byte per call, which is what
    // ends the loop in compare.
    int32_t offset = static_cast<int32_t>(index);
    UChar32 codePoint = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), offset, static_cast<int32_t>(text.size()), codePoint);
    // A negative result marks an ill-formed sequence. U8_NEXT may have stepped over several bytes
    // by then, so the offset is put back to one past the start and the rest is read afresh.
    if (codePoint < 0) {
        codePoint = static_cast<unsigned char>(text[index]);
        offset = static_cast<int32_t>(index + 1);
    }
    index = static_cast<size_t>(offset);
    return codePoint;
}

// Compares the digit runs that start at i and j by value and moves past them.
int compareDigitRuns(std::string_view left, size_t& i, std::string_view right, size_t& j) {
    size_t leftEnd = i;
    while (leftEnd < left.size() && isDigit(left[leftEnd])) ++leftEnd;
    size_t rightEnd = j;
    while (rightEnd < right.size() && isDigit(right[rightEnd])) ++rightEnd;
    // Leading zeros carry no value, but the last digit is kept so that "000" still compares as
    // "0".
    size_t leftStart = i;
    while (leftStart + 1 < leftEnd && left[leftStart] == '0') ++leftStart;
    size_t rightStart = j;
    while (rightStart + 1 < rightEnd && right[rightStart] == '0') ++rightStart;
    size_t leftLength = leftEnd - leftStart;
    size_t rightLength = rightEnd - rightStart;
    int difference = 0;
    // Without leading zeros the longer run is the larger number: "007" against "12" compares
    // lengths 1 and 2.
    if (leftLength != rightLength) {
        difference = leftLength < rightLength ? -1 : 1;
    } else {
        // For runs of equal length, text order is numeric order. Nothing is converted to an
        // integer, so runs of any length compare without overflow.
        difference = left.substr(leftStart, leftLength).compare(right.substr(rightStart, rightLength));
    }
    i = leftEnd;
    j = rightEnd;
    return difference;
}

// The mutex guards both the map and every use of the collators in it.
struct CollatorCache {
    std::mutex mutex;
    std::map<std::string, std::unique_ptr<icu::Collator>> collators;
};

CollatorCache& collatorCache() {
    static CollatorCache cache;
    return cache;
}

}  // namespace

ComparisonResult StringComparison::compare(std::string_view left, std::string_view right, uint32_t options) {
    bool numeric = (options & NSNumericSearch) != 0;
    bool caseless = (options & NSCaseInsensitiveSearch) != 0;
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() && j < right.size()) {
        // Applies only when both sides stand at a digit: "file9" sorts before "file10" because 9
        // is less than 10. A digit against a letter goes by code point.
        if (numeric && isDigit(left[i]) && isDigit(right[j])) {
            int difference = compareDigitRuns(left, i, right, j);
            if (difference != 0) return resultOf(difference);
            continue;
        }
        int32_t a = nextCodePoint(left, i);
        int32_t b = nextCodePoint(right, j);
        if (caseless) {
            // Folding maps one code point to one, so the indices stay in step, and "ß" does not
            // equal "ss".
            a = static_cast<int32_t>(u_foldCase(a, U_FOLD_CASE_DEFAULT));
            b = static_cast<int32_t>(u_foldCase(b, U_FOLD_CASE_DEFAULT));
        }
        if (a != b) return resultOf(a < b ? -1 : 1);
    }
    // The end is judged by the indices, not the sizes: in a numeric search "a01" and "a1" finish
    // together and are the same despite their lengths. Otherwise the text that ran out first sorts
    // first, as "ab" before "abc".
    bool leftDone = i >= left.size();
    bool rightDone = j >= right.size();
    if (leftDone && rightDone) return ComparisonResult::OrderedSame;
    return leftDone ? ComparisonResult::OrderedAscending : ComparisonResult::OrderedDescending;
}

ComparisonResult StringComparison::localizedCaseInsensitiveCompare(std::string_view left, std::string_view right) {
    return localizedCaseInsensitiveCompare(left, right, Locale::currentLocale());
}

ComparisonResult StringComparison::localizedCaseInsensitiveCompare(std::string_view left, std::string_view right,
                                                                   const Locale& locale) {
    auto& cache = collatorCache();
    // One collator per locale, used under the lock: ICU collators are not for sharing
    // between threads without one.
    std::lock_guard lock(cache.mutex);
    // The lookup inserts a null entry for a new locale. If creation fails the entry stays null, so
    // the next call tries again.
    auto& collator = cache.collators[locale.localeIdentifier()];
    if (!collator) {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale(locale.localeIdentifier().c_str()), status));
        if (U_FAILURE(status) || !collator) {
            collator.reset();
            return compare(left, right, NSCaseInsensitiveSearch);
        }
        // Secondary strength ignores case but still tells accents apart: "a" equals "A" and
        // differs from "á". It is set once, before the cached collator is first used.
        collator->setStrength(icu::Collator::SECONDARY);
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                                    icu::StringPiece(right.data(), static_cast<int32_t>(right.size())),
                                                    status);
    if (U_FAILURE(status)) return compare(left, right, NSCaseInsensitiveSearch);
    return resultOf(static_cast<int>(result));
}

}  // namespace ovp
