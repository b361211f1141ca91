// The comparisons: numeric search for version texts, case-insensitive search, plain compare:
// and the localised case-insensitive comparison the font list is sorted with.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/foundation/text/StringComparison.h"

namespace ovp {
namespace {

// Short names for the three results, which tell where the left text sorts relative to the right
// one. The plain comparison goes by character value, and its options fold case or read digit runs
// as numbers. The localised comparison follows a language's sorting rules instead, so the two can
// order the same pair differently.
constexpr auto Ascending = ComparisonResult::OrderedAscending;
constexpr auto Same = ComparisonResult::OrderedSame;
constexpr auto Descending = ComparisonResult::OrderedDescending;

TEST(StringComparison, NumericSearch) {
    struct Case {
        const char* left;
        const char* right;
        ComparisonResult expected;
    };
    // A digit run counts as one number, so 9 comes before 10 and "007" equals "7". The rest still
    // compares by character, which puts "B" before "a". The 23-digit numbers exceed 64 bits and
    // differ only in the last digit, so runs cannot be converted to a machine integer.
    const Case cases[] = {
        {"1.9", "1.10", Ascending},    {"1.10", "1.9", Descending},   {"2", "10", Ascending},
        {"1.2", "1.2", Same},          {"1.9.9", "2.0", Ascending},   {"1.0", "1.0.1", Ascending},
        {"1.4-2", "1.4-10", Ascending}, {"007", "7", Same},            {"1.0b2", "1.0b10", Ascending},
        {"1.0B", "1.0a", Ascending},   {"", "0", Ascending},          {"", "", Same},
        {"99999999999999999999999", "99999999999999999999998", Descending},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringComparison::compare(c.left, c.right, NSNumericSearch), c.expected)
            << c.left << " vs " << c.right;
    }
    EXPECT_EQ(StringComparison::compare("2", "10"), Descending);  // without the option: by character
}

TEST(StringComparison, PlainAndCaseInsensitive) {
    EXPECT_EQ(StringComparison::compare("B", "a"), Ascending);
    EXPECT_EQ(StringComparison::compare("abc", "ab"), Descending);
    EXPECT_EQ(StringComparison::compare("\xC3\xA9", "z"), Descending);
    EXPECT_EQ(StringComparison::compare("Backup", "backup", NSCaseInsensitiveSearch), Same);
    EXPECT_EQ(StringComparison::compare("\xC3\x84rger", "\xC3\xA4rger", NSCaseInsensitiveSearch), Same);
    // Both options are needed for this result: without case folding "V" would sort before "v", and
    // without numbers the 1 of "10" would sort before 9.
    EXPECT_EQ(StringComparison::compare("V1.10", "v1.9", NSCaseInsensitiveSearch | NSNumericSearch), Descending);
    // Bytes that are no UTF-8 still compare.
    EXPECT_EQ(StringComparison::compare("\xFF", "\xFE"), Descending);
}

TEST(StringComparison, LocalizedCaseInsensitive) {
    std::vector<std::string> names = {"Helvetica", ".SFUIDisplay-Bold", "arial", "Zapfino", "Arial-BoldMT",
                                      "\xC3\x96lfont", "optima"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // True only for a strict "before". Equal names must give false both ways, because
        // std::sort requires a strict ordering.
        return StringComparison::localizedCaseInsensitiveCompare(a, b) == Ascending;
    });
    // Punctuation sorts ahead of letters, a name ahead of its longer form, and Ö together with O,
    // so "Ölfont" precedes "optima" by its second letter.
    const std::vector<std::string> expected = {".SFUIDisplay-Bold", "arial", "Arial-BoldMT", "Helvetica",
                                               "\xC3\x96lfont", "optima", "Zapfino"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(StringComparison::localizedCaseInsensitiveCompare("ARIAL", "arial"), Same);
    // Accents still count.
    EXPECT_NE(StringComparison::localizedCaseInsensitiveCompare("r\xC3\xA9sum\xC3\xA9", "resume"), Same);
    // Swedish puts Ö after Z.
    EXPECT_EQ(StringComparison::localizedCaseInsensitiveCompare("\xC3\x96l", "Zapf", Locale("sv_SE")), Descending);
    // German treats Ö as a form of O, so the same pair comes out the other way round.
    EXPECT_EQ(StringComparison::localizedCaseInsensitiveCompare("\xC3\x96l", "Zapf", Locale("de_DE")), Ascending);
}

}  // namespace
}  // namespace ovp
