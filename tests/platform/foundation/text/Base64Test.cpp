// Base64: the encoder's padding for every length mod 3, the strict decoder's refusals
// (stray characters, white space, misplaced padding, partial groups) and the white-space
// tolerant decoder used for XML <data> bodies.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/text/Base64.h"

namespace ovp {
namespace {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(Base64Encode, PadsEveryLength) {
    struct Case { const char* plain; const char* encoded; };
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                          {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::encode(bytesOf(c.plain)), c.encoded) << c.plain;
        auto decoded = Base64::decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(*decoded, bytesOf(c.plain));
    }
}

TEST(Base64Encode, UsesStandardAlphabetWithoutLineBreaks) {
    Bytes all(256);
    for (size_t index = 0; index < all.size(); ++index) all[index] = static_cast<uint8_t>(index);
    Bytes large;
    for (int round = 0; round < 8; ++round) large.insert(large.end(), all.begin(), all.end());
    std::string text = Base64::encode(large);
    EXPECT_EQ(text.find_first_of("\r\n -_"), std::string::npos);
    EXPECT_EQ(Base64::encode(Bytes{0xfb, 0xff, 0xbf}), "+/+/");
    EXPECT_EQ(Base64::decode(text), large);
    EXPECT_EQ(Base64::encode(nullptr, 0), "");
}

TEST(Base64Decode, StrictRefusals) {
    const char* refused[] = {
        "Zg",        // length 2 mod 4, no padding
        "Zm8",       // length 3 mod 4, no padding
        "Z",         // length 1 mod 4
        "Zm9vY",     // a lone trailing character
        "Z===",      // padding at the second place
        "====",      // padding only
        "Zg=",       // padding short of the group
        "Zm8==",     // too much padding
        "Zg==Zg==",  // data after padding
        "Zg=a",      // data between padding
        "Zm9v\n",    // line break
        "Zm 9v",     // space
        "\tZm9v",    // tab
        "Zm9v\r\n",  // CR LF
        "Zm-v",      // URL-safe alphabet
        "Zm_v",
        "Zm9v.",     // stray punctuation
        "Zm9\xC3\xA9",  // non-ASCII
    };
    for (const char* text : refused) EXPECT_FALSE(Base64::decode(text)) << '"' << text << '"';
    EXPECT_FALSE(Base64::decode(std::string_view("Zm\0v", 4)));
}

TEST(Base64Decode, AcceptsEmptyAndIgnoresTrailingBits) {
    EXPECT_EQ(Base64::decode(""), Bytes{});
    // The unused low bits of the last sextet do not change the bytes.
    EXPECT_EQ(Base64::decode("Zh=="), bytesOf("f"));
    EXPECT_EQ(Base64::decode("Zm9="), bytesOf("fo"));
}

TEST(Base64DecodeIgnoringWhitespace, SkipsWhitespaceOnly) {
    struct Case { const char* text; std::optional<std::string> plain; };
    const Case cases[] = {
        {"Zm9v\nYmFy", "foobar"},
        {"\t\tZm9vYg==\n", "foob"},
        {" Z m 9 v Y m E = ", "fooba"},
        {"Zm9v\r\nYmFy\r\n", "foobar"},
        {"Zm\x0b" "9v\x0c", "foo"},
        {"\n\t \n", ""},
        {"Zg =\n=", "f"},
        {"Zm9v.YmFy", std::nullopt},   // stray punctuation
        {"Zm9v\xC3\xA9", std::nullopt},  // non-ASCII
        {"Zm9vY", std::nullopt},       // partial group
        {"Zg==\nZg==", std::nullopt},  // data after padding
    };
    for (const auto& c : cases) {
        auto decoded = Base64::decodeIgnoringWhitespace(c.text);
        if (c.plain) {
            ASSERT_TRUE(decoded) << '"' << c.text << '"';
            EXPECT_EQ(*decoded, bytesOf(*c.plain)) << '"' << c.text << '"';
        } else {
            EXPECT_FALSE(decoded) << '"' << c.text << '"';
        }
    }
}

}  // namespace
}  // namespace ovp
