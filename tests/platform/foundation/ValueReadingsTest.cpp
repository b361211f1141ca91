// Foundation's readings of stored values: NSString boolValue/intValue/doubleValue and
// NSNumber's conversions, from the tables of the property-list format notes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/Value.h"

namespace ovp {
namespace {

// Leading whitespace, then one sign, then zeros are passed over, and the next character decides:
// Y, y, T, t or a digit from 1 to 9 means true. So "+000009" comes down to 9 and is true, while
// "-00000" runs out of characters and is false.
TEST(StringBoolValue, FollowsFoundationTable) {
    // What follows the deciding character is ignored, which is why "Tomato" and "42abc" are true.
    const char* yes[] = {"YES", "yes", "Y", "true", "TRUE", "t", "Tomato", "1", "9", "42abc", "01",
                         "000007", "-1", "+3", "+000009", "-01", " 1", "\ty", "1.5", "2e3"};
    // "0.5" and "0x1" are false because the zero is passed over and a dot or an x then decides.
    // "+t" is false too: after a sign a letter no longer counts.
    const char* no[] = {"NO", "no", "false", "F", "off", "on", "0", "00", "0abc", "", "-0", "-00000",
                        "+t", "--1", "++1", "-+1", " + 1", "000-1", "0.5", ".5", "0x1"};
    for (const char* text : yes) EXPECT_TRUE(Value(text).boolValue()) << '"' << text << '"';
    for (const char* text : no) EXPECT_FALSE(Value(text).boolValue()) << '"' << text << '"';
}

// Digits are read up to the first character that is not one, so "3.99" gives 3 and "1e3" gives 1.
// Text outside the 32-bit range stops at the nearest limit instead of wrapping, unlike stored
// integers in the number tests below.
TEST(StringIntValue, FollowsFoundationTable) {
    struct Case { const char* text; int32_t expected; };
    // The last literal is split because a hex escape swallows the hex digits after it, and \x807
    // would not fit a char. -2147483647 - 1 spells the lowest int32_t without the literal
    // 2147483648, which does not fit an int.
    const Case cases[] = {{"42", 42}, {"+42", 42}, {"  42px", 42}, {"-17abc", -17}, {"3.99", 3},
                          {"1e3", 1}, {"0x1A", 0}, {"abc", 0}, {"", 0},
                          {"2147483648", 2147483647}, {"99999999999999999999", 2147483647},
                          {"-2147483649", -2147483647 - 1}, {"-2147483648", -2147483647 - 1},
                          {"\xE3\x80\x80" "7", 7}};
    for (const auto& c : cases) EXPECT_EQ(Value(c.text).intValue(), c.expected) << '"' << c.text << '"';
    // integerValue has 64-bit limits: this text is one below the lowest int64_t and stops there.
    EXPECT_EQ(Value("-9223372036854775809").integerValue(), std::numeric_limits<int64_t>::min());
}

// The longest decimal prefix counts: "1e" drops the exponent that has no digits, and "1,5" ends at
// the comma. A bare strtod would not pass, as it reads "inf" as infinity and "0x1p3" as 8, where 0
// is wanted here.
TEST(StringDoubleValue, FollowsFoundationTable) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {{"0.5", 0.5}, {" 0.5", 0.5}, {".5", 0.5}, {"+.5", 0.5}, {"5.", 5.0},
                          {"1e3x", 1000.0}, {"1e", 1.0}, {"1,5", 1.0}, {"1.2.3", 1.2}, {"-", 0.0},
                          {"abc", 0.0}, {"", 0.0}, {"inf", 0.0}, {"nan", 0.0}, {"0x1p3", 0.0},
                          {"1e-400", 0.0}, {"-2.5e2", -250.0}};
    for (const auto& c : cases) EXPECT_EQ(Value(c.text).doubleValue(), c.expected) << '"' << c.text << '"';
    // Too large a number becomes positive infinity, while too small a one, "1e-400" above, becomes
    // 0.
    EXPECT_TRUE(std::isinf(Value("1e400").doubleValue()));
    EXPECT_GT(Value("1e400").doubleValue(), 0);
    // 1e39 fits a double but is above the largest float, about 3.4e38, so narrowing gives
    // infinity.
    EXPECT_TRUE(std::isinf(Value("1e39").floatValue()));
}

TEST(NumberReadings, IntegersRealsAndBooleans) {
    // Stored integers keep their low 32 bits. 4294967296 is 2^32 and leaves 0; 4291970170 minus
    // 2^32 is -2997126.
    EXPECT_EQ(Value(int64_t{4294967296}).intValue(), 0);
    EXPECT_EQ(Value(int64_t{2147483648}).intValue(), -2147483647 - 1);
    EXPECT_EQ(Value(int64_t{4291970170}).intValue(), -2997126);
    EXPECT_EQ(Value(-1.7).intValue(), -1);
    // Reals stop at the limit rather than wrap, and NaN reads as 0. A plain C++ cast would be
    // undefined for both.
    EXPECT_EQ(Value(1e20).intValue(), 2147483647);
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
    // Reals truncate toward zero before the boolean reading (assumed, as documented).
    EXPECT_FALSE(Value(0.5).boolValue());
    EXPECT_FALSE(Value(-0.7).boolValue());
    EXPECT_TRUE(Value(1.2).boolValue());
    EXPECT_FALSE(Value(std::nan("")).boolValue());
    // The low 32 bits of this number are all zero, so a boolean reading that went through intValue
    // would wrongly give false.
    EXPECT_TRUE(Value(int64_t{std::numeric_limits<int64_t>::min()}).boolValue());
    EXPECT_EQ(Value(true).intValue(), 1);
    // The value must be read as unsigned; taken as signed, the same bits would give -1.
    EXPECT_EQ(Value(uint64_t{18446744073709551615u}).doubleValue(), 18446744073709551615.0);
}

TEST(NumberReadings, StringValue) {
    EXPECT_EQ(Value(true).stringValue(), "1");
    EXPECT_EQ(Value(42).stringValue(), "42");
    EXPECT_EQ(Value(uint64_t{18446744073709551615u}).stringValue(), "18446744073709551615");
    EXPECT_EQ(Value(0.5).stringValue(), "0.5");
    // The shortest text that reads back to the same double is wanted, not 0.10000000000000001.
    EXPECT_EQ(Value(0.1).stringValue(), "0.1");
    EXPECT_EQ(Value("text").stringValue(), "text");
}

// Two comparisons are kept apart: == looks through number kinds and ignores dictionary order,
// while sameAs wants the same kind and the same order.
TEST(ValueEquality, FoundationAndStrict) {
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_FALSE(Value(true).sameAs(Value(1)));
    // Both sides hold the same 64 bits, so comparing bits without regard to sign would call them
    // equal.
    EXPECT_FALSE(Value(-1) == Value(uint64_t{18446744073709551615u}));
    Dictionary a{{"x", 1}, {"y", "two"}};
    Dictionary b{{"y", "two"}, {"x", 1}};
    EXPECT_EQ(Value(a), Value(b));
    EXPECT_FALSE(Value(a).sameAs(Value(b)));
    EXPECT_TRUE(Value(a).sameAs(Value(a)));
}

TEST(DictionaryOrder, KeepsInsertionOrderAndUniqueKeys) {
    Dictionary dictionary;
    dictionary.set("b", 1);
    dictionary.set("a", 2);
    // Setting a key again changes its value but not its place, so "b" stays ahead of "a" with 3.
    dictionary.set("b", 3);
    dictionary["c"] = Value("new");
    ASSERT_EQ(dictionary.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(dictionary.get("b").integer(), 3);
    EXPECT_TRUE(dictionary.remove("b"));
    EXPECT_FALSE(dictionary.remove("b"));
    EXPECT_EQ(dictionary.keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(dictionary.get("c").stringValue(), "new");
    EXPECT_TRUE(dictionary.get("missing").isNull());
    Value nested(Dictionary{{"inner", Array{Value(1), Value("x")}}});
    EXPECT_EQ(nested["inner"][1].stringValue(), "x");
    // An index past the end gives null, and so does a key looked up in null, so chained reads need
    // no checks in between.
    EXPECT_TRUE(nested["inner"][7].isNull());
    EXPECT_TRUE(nested["nope"]["deeper"].isNull());
}

TEST(DictionaryOrder, LargeDictionariesFindEveryKeyAcrossEdits) {
    // Small and large dictionaries are searched differently; the answers must agree.
    Dictionary dictionary;
    for (int i = 0; i < 40; ++i) {
        dictionary.set("k" + std::to_string(i), i);
        // Each insertion is followed by a look-up of the keys so far, so a fault at whatever size
        // the search method changes shows at once.
        for (int j = 0; j <= i; ++j) ASSERT_EQ(dictionary.get("k" + std::to_string(j)).integer(), j);
    }
    // This removes k39, k36 and so on down to k0, fourteen keys spread from the end to the start.
    for (int i = 39; i >= 0; i -= 3) EXPECT_TRUE(dictionary.remove("k" + std::to_string(i)));
    for (int i = 0; i < 40; ++i) {
        bool removed = (39 - i) % 3 == 0;
        EXPECT_EQ(dictionary.contains("k" + std::to_string(i)), !removed) << i;
    }
    // k39 was removed above, so it returns as a new entry and goes to the end, after k38.
    dictionary["k39"] = Value("back");
    EXPECT_EQ(dictionary.keys().back(), "k39");
    EXPECT_EQ(dictionary.get("k39").stringValue(), "back");
    // k0 is gone by now; the 0 is the integer reading of the null that a missing key gives.
    EXPECT_EQ(dictionary.get("k0").integer(), 0);
}

TEST(DictionaryOrder, ReservedCopiedAndClearedDictionariesFindEveryKey) {
    // A reservation may build the index before the first entry (as the readers do), and
    // entries may then go past it; copies and cleared dictionaries must keep finding keys.
    for (size_t reserved : {size_t{0}, size_t{5}, size_t{17}, size_t{100}, size_t{5000}}) {
        // The first count fills the reservation exactly, the second outgrows it by 40 entries.
        for (size_t count : {reserved, reserved + 40}) {
            Dictionary dictionary;
            dictionary.reserve(reserved);
            for (size_t i = 0; i < count; ++i) dictionary.set("key" + std::to_string(i), static_cast<int64_t>(i));
            // With a count of 0 this line creates key0 rather than replacing it, hence the size of
            // 1 expected for that case.
            dictionary.set("key0", Value("again"));  // an existing key keeps its place
            ASSERT_EQ(dictionary.size(), count == 0 ? 1u : count) << reserved << "/" << count;
            if (count > 0) {
                EXPECT_EQ(dictionary.entryAt(0).second.stringValue(), "again");
            }
            Dictionary copy = dictionary;
            // The loop starts at 1 because key0 now holds text.
            for (size_t i = 1; i < count; ++i) {
                const std::string key = "key" + std::to_string(i);
                ASSERT_EQ(dictionary.get(key).integer(), static_cast<int64_t>(i)) << reserved << "/" << count;
                ASSERT_EQ(copy.get(key).integer(), static_cast<int64_t>(i)) << reserved << "/" << count;
            }
            EXPECT_FALSE(copy.contains("key" + std::to_string(count + 1)));
            dictionary.clear();
            EXPECT_FALSE(dictionary.contains("key1"));
            // Adding after the clear shows that no stale index entry gets in the way; the copy's
            // size below shows that the clear did not reach it.
            dictionary.set("key1", 1);
            EXPECT_EQ(dictionary.get("key1").integer(), 1);
            EXPECT_EQ(copy.size(), count == 0 ? 1u : count);
        }
    }
}

}  // namespace
}  // namespace ovp
