// Percent-encoding with Foundation's URL character sets, decoding, and the query-value and
// form encodings.
#include <gtest/gtest.h>

#include "platform/foundation/text/PercentEncoding.h"

namespace ovp {
namespace {

// Escapes text for the different parts of a URL, reverses the escapes, and compares the two
// encodings for query values and form bodies. Escaping works on UTF-8 bytes, so one character may
// become several escapes, and decoding succeeds only if the bytes form valid UTF-8 again.
TEST(PercentEncoding, AddsEscapesOutsideTheSet) {
    struct Case {
        const char* text;
        UrlAllowedCharacters set;
        const char* expected;
    };
    // The set decides what stays: "?" is kept in a query but becomes %3F in a path.
    const Case cases[] = {
        {"a b&c=d?e/f#g", UrlAllowedCharacters::Query, "a%20b&c=d?e/f%23g"},
        {"a;b/c?d", UrlAllowedCharacters::Path, "a%3Bb/c%3Fd"},
        {"\xC3\xBC%", UrlAllowedCharacters::Fragment, "%C3%BC%25"},
        {"[::1]:80", UrlAllowedCharacters::Host, "[::1]:80"},
        {"me:you@", UrlAllowedCharacters::User, "me%3Ayou%40"},
        {"", UrlAllowedCharacters::Password, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncoding::addingPercentEncoding(c.text, c.set), c.expected);
}

TEST(PercentEncoding, RemovesEscapes) {
    // Lower-case hex digits are accepted, and "+" stays a plus instead of turning into a space.
    EXPECT_EQ(PercentEncoding::removingPercentEncoding("a%20b%2f%C3%BC+"), "a b/\xC3\xBC+");
    // Cut-off escapes, digits that are not hex, and bytes that are not UTF-8: %C3 lacks its second
    // byte and %ED%A0%80 encodes a surrogate.
    for (const char* bad : {"%", "%2", "%zz", "%FF", "%C3", "%ED%A0%80"}) {
        EXPECT_FALSE(PercentEncoding::removingPercentEncoding(bad)) << bad;
    }
}

TEST(PercentEncoding, QueryValuesAndFormBodies) {
    const std::string list = "Name - 1.0 & more = 100% + \xC3\xBC\n~*";
    // The two encodings differ in three characters: a space is %20 here and "+" in a form, "~" is
    // kept here and escaped there, and "*" the other way round.
    EXPECT_EQ(PercentEncoding::queryValue(list), "Name%20-%201.0%20%26%20more%20%3D%20100%25%20%2B%20%C3%BC%0A~%2A");
    EXPECT_EQ(PercentEncoding::formUrlEncoded(list), "Name+-+1.0+%26+more+%3D+100%25+%2B+%C3%BC%0A%7E*");
    // Both read back to the text.
    EXPECT_EQ(PercentEncoding::removingPercentEncoding(PercentEncoding::queryValue(list)), list);
    // Plain ASCII: a body's byte length is its character count.
    for (char c : PercentEncoding::formUrlEncoded(list)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

}  // namespace
}  // namespace ovp
