// The key rewrite of "Copy To": the key's decimal digits, gathered in order, replaced wherever
// they occur as one string.
#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"
#include "src/core/OvPCopyKeyConverter.h"

namespace ovp {
namespace {

TEST(OvPCopyKeyConverter, RewritesTheDigitStringOfTheKey) {
    struct Case {
        const char* key;
        const char* destination;
        const char* expected;  // nullptr: no counterpart
    } cases[] = {
        {"color1", "2", "color2"},
        {"page1Enabled", "3", "page3Enabled"},
        {"item12", "4", "item4"},
        {"title", "2", nullptr},
        {"", "2", nullptr},
        {"a1b2", "5", "a1b2"},          // "12" does not occur in it
        {"x7y7", "3", "x7y7"},          // "77" neither
        {"p12q12", "9", "p12q12"},      // "1212" neither
        {"12a12", "12", "12a12"},       // "1212" neither
        {"k\u0663", "7", "k7"},         // ARABIC-INDIC DIGIT THREE is a decimal digit
        {"k\u0663x", "10", "k10x"},
        {"v\u00B2", "2", nullptr},      // SUPERSCRIPT TWO is no decimal digit
        {"slot3Color3", "4", "slot3Color3"},
        {"level33", "-1", "level-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto result = OvPCopyKeyConverter::keyForKey(c.key, c.destination);
        if (c.expected) {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, c.expected);
        } else {
            EXPECT_FALSE(result);
        }
    }
}

TEST(OvPCopyKeyConverter, AnswersByNameWithNumbersAndNil) {
    Class* converter = Class::named("OvPCopyKeyConverter");
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->performSelector("keyForKey:destination:", Value("color1"), Value(int64_t{2})), Value("color2"));
    EXPECT_TRUE(converter->performSelector("keyForKey:destination:", Value("color1"), Value()).isNull());
    EXPECT_TRUE(converter->performSelector("keyForKey:destination:", Value(), Value("2")).isNull());
}

}  // namespace
}  // namespace ovp
