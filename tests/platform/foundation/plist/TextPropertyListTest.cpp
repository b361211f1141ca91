// Old-style (OpenStep) text property lists and .strings tables: the grammar, the escapes,
// the brace-less form, the encodings a strings file comes in, and what is refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Feeds old-style text to PropertyList as raw bytes and checks the value, the format or the error
// that comes back. The table-driven tests loop over local rows and put the row's name or text in
// the failure message, so a new case needs only a new row. The helpers turn text into the bytes a
// file would hold: plain bytes that keep embedded NULs, or UTF-16 in either byte order. The last
// two tests read fixture files instead and so depend on what those files contain.
Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// UTF-16 of UTF-8 text, with a byte-order mark.
Bytes utf16(const std::string& utf8, bool bigEndian) {
    // Decodes UTF-8 to code points first and then encodes them as 16-bit units. The input must be
    // well-formed UTF-8, because continuation bytes are read by the length the lead byte
    // announces, with no check.
    std::u16string units;
    for (size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t codePoint;
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Strips the length marker from the lead byte. For 0xC3 the length is 2 and the mask 0xFF
        // >> 3 = 0x1F, which leaves 3; the next line then appends six bits of 0xA9, giving 3 << 6
        // | 0x29 = 0xE9.
        codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Code points past U+FFFF need two units. U+1F600 less 0x10000 is 0xF600, whose upper ten
        // bits give 0xD83D and lower ten bits 0xDE00.
        if (codePoint >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(codePoint));
        }
    }
    // The mark is U+FEFF written in the chosen byte order, so it must agree with the order used
    // for the units below.
    Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (char16_t unit : units) {
        uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit & 0xFF);
        out.push_back(bigEndian ? high : low);
        out.push_back(bigEndian ? low : high);
    }
    return out;
}

TEST(TextPropertyListReader, ReadsTheGrammar) {
    struct Case {
        const char* name;
        std::string text;
        Value expected;
    };
    // Rows run from plain dictionaries to roots that are not dictionaries at all. Numbers stay
    // strings because this format has no number type, so the expected value of 44.5 is the text
    // itself. The U+2028 literal is split before "a = b" because a hex escape would otherwise
    // swallow the letter a as another digit.
    const Case cases[] = {
        {"dictionary", "{ cell = PSLinkCell; label = \"Pano Mod\"; }",
         Value(Dictionary{{"cell", "PSLinkCell"}, {"label", "Pano Mod"}})},
        {"numbers are strings", "{ default = 1; height = 44.5; }", Value(Dictionary{{"default", "1"}, {"height", "44.5"}})},
        {"nested containers", "{ items = ( { a = b; }, (c, d), <0fA1 b2> ); }",
         Value(Dictionary{{"items", Value(Array{Value(Dictionary{{"a", "b"}}), Value(Array{Value("c"), Value("d")}),
                                                 Value(Bytes{0x0F, 0xA1, 0xB2})})}})},
        {"trailing comma", "( a, b, )", Value(Array{Value("a"), Value("b")})},
        {"empty containers", "{ a = (); b = {}; c = <>; }",
         Value(Dictionary{{"a", Value(Array{})}, {"b", Value(Dictionary{})}, {"c", Value(Bytes{})}})},
        {"unquoted characters", "{ path = /a/b_c$d:e.f-g; }", Value(Dictionary{{"path", "/a/b_c$d:e.f-g"}})},
        {"single quotes", "{ 'it' = 'say \"hi\"'; }", Value(Dictionary{{"it", "say \"hi\""}})},
        {"key alone stands for itself", "{ alone; }", Value(Dictionary{{"alone", "alone"}})},
        {"later duplicates win", "{ a = 1; b = 2; a = 3; }", Value(Dictionary{{"a", "3"}, {"b", "2"}})},
        {"comments", "// line\n{ /* block\n */ a = b; // end\n}/**/", Value(Dictionary{{"a", "b"}})},
        {"U+2028 and U+2029 are white space", "{\xE2\x80\xA8" "a = b;\xE2\x80\xA9}", Value(Dictionary{{"a", "b"}})},
        {"brace-less dictionary", "title = \"X\"; items = ( a );", Value(Dictionary{{"title", "X"}, {"items", Value(Array{Value("a")})}})},
        {"a lone string", "\"just text\"", Value("just text")},
        {"a lone data root", "<cafe>", Value(Bytes{0xCA, 0xFE})},
        {"only comments", "/* nothing */ // here\n", Value(Dictionary{})},
        {"only white space", " \n\t", Value(Dictionary{})},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF{ a = \"\xC3\xA9\"; }", Value(Dictionary{{"a", "\xC3\xA9"}})},
    };
    for (const auto& c : cases) {
        // Starts at a different format, so the check below passes only if read really stored
        // OpenStep here.
        PropertyListFormat format = PropertyListFormat::Binary;
        auto value = PropertyList::read(toBytes(c.text), &format);
        ASSERT_TRUE(value.ok()) << c.name << ": " << value.error().description;
        EXPECT_TRUE(value->sameAs(c.expected)) << c.name;
        EXPECT_EQ(format, PropertyListFormat::OpenStep) << c.name;
    }
}

TEST(TextPropertyListReader, DecodesEscapes) {
    struct Case {
        const char* text;  // inside the quotes
        std::string expected;
    };
    // Escapes with digits have a limited length. \1011 takes three octal digits, 101 = 65 = "A",
    // and leaves the last 1 as text, while \U41x ends at the x because it is no hex digit.
    // \Ud83d\Ude00 joins two surrogates into U+1F600. An unknown escape such as \q drops the
    // backslash. The row ending in \0 gives its length explicitly, since the expected string
    // contains a NUL.
    const Case cases[] = {
        {R"(\a\b\f\n\r\t\v)", "\a\b\f\n\r\t\v"},
        {R"(\"\\\'\q)", "\"\\'q"},
        {"a\\\nb", "a\nb"},
        {R"(\U00e9\U20AC)", "\xC3\xA9\xE2\x82\xAC"},
        {R"(\U41x)", "Ax"},
        {R"(\Ud83d\Ude00)", "\xF0\x9F\x98\x80"},
        {R"(\101\60\0)", std::string("A0\0", 3)},
        {R"(\1011)", "A1"},
        {R"(\351\373)", "\xC3\x98\xC3\x9F"},  // NeXTSTEP bytes 0xE9 and 0xFB: U+00D8 and U+00DF
        {"raw \xC3\xA9 stays", "raw \xC3\xA9 stays"},
    };
    for (const auto& c : cases) {
        // The quotes are added here so that each row shows only what stands between them.
        std::string text = std::string("\"") + c.text + "\"";
        auto value = PropertyList::read(toBytes(text));
        ASSERT_TRUE(value.ok()) << c.text << ": " << value.error().description;
        EXPECT_EQ(*value->asString(), c.expected) << c.text;
    }
}

TEST(TextPropertyListReader, RefusesMalformedText) {
    // One level more than the limit, with the closing parentheses matched, so depth is the only
    // reason to refuse it.
    std::string deep(PropertyListLimits::kMaxDepth + 1, '(');
    deep += std::string(PropertyListLimits::kMaxDepth + 1, ')');
    struct Case {
        const char* name;
        std::string text;
    };
    // Each row breaks one rule, so a reader that grows lenient about it fails under that row's
    // name. \777 is 511, more than a byte holds. The UTF-16 row passes its length of 6 because the
    // text contains NULs that would otherwise cut it short.
    const Case cases[] = {
        {"empty input", ""},
        {"missing ';' before '}'", "{ a = b }"},
        {"missing ';' at the end of a brace-less dictionary", "a = b; c = d"},
        {"missing '}'", "{ a = b;"},
        {"missing ')'", "( a, b"},
        {"missing ',' between elements", "( a b )"},
        {"leading comma", "( , a )"},
        {"container as a key", "{ (a) = b; }"},
        {"key without '=' or ';'", "{ a b; }"},
        {"junk after a dictionary", "{ a = b; } c"},
        {"junk after an array", "( a ) ( b )"},
        {"unterminated string", "{ a = \"b; }"},
        {"unterminated comment", "{ a = b; /* }"},
        {"odd hex digits", "<abc>"},
        {"bad hex digit", "<0g>"},
        {"unterminated data", "<00"},
        {"character that starts nothing", "{ a = @; }"},
        {"octal escape above \\377", "\"\\777\""},
        {"unpaired high surrogate escape", "\"\\Ud83d\""},
        {"unpaired low surrogate escape", "\"\\Ude00\""},
        {"invalid UTF-8", "{ a = \"\xC3\x28\"; }"},
        {"UTF-16 without a byte-order mark", std::string("{\0 \0a\0", 6)},
        {"nested deeper than the limit", deep},
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(toBytes(c.text));
        ASSERT_FALSE(value.ok()) << c.name;
        EXPECT_EQ(value.error().code, kPropertyListReadCorruptError) << c.name;
    }
    auto error = PropertyList::read(toBytes("{\n a = b;\n c = d\n}"));
    ASSERT_FALSE(error.ok());
    EXPECT_NE(error.error().description.find("line 4"), std::string::npos) << error.error().description;
    EXPECT_EQ(error.error().line, 4u);
    // Where a strings table stopped: an unterminated string runs to the end of the text; a
    // missing ';' stops at the next entry.
    auto table = PropertyList::readStrings(toBytes("\"A\" = \"a\";\n\"B\" = \"b;\n"));
    ASSERT_FALSE(table.ok());
    EXPECT_EQ(table.error().line, 3u) << table.error().description;
    auto missing = PropertyList::readStrings(toBytes("\"A\" = \"a\";\n\"B\" = \"b\"\n\"C\" = \"c\";\n"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().line, 3u) << missing.error().description;
}

TEST(StringsTable, ReadsEveryFormAFileComesIn) {
    // One text exercises a block comment, raw UTF-8, a \U escape, a key that stands for itself, an
    // unquoted key and an escaped newline. The doubled backslashes leave the escapes for the
    // reader to decode.
    std::string text = "/* Title */\n\"TITLE\" = \"Caf\xC3\xA9 \\U2615\";\n\"SAME\";\nKEY = \"line\\nbreak\";\n";
    Dictionary expected{{"TITLE", "Caf\xC3\xA9 \xE2\x98\x95"}, {"SAME", "SAME"}, {"KEY", "line\nbreak"}};
    // The XML and binary inputs are written from the expected dictionary, so those two rows are
    // round trips through the writer and not fixed bytes.
    auto xml = PropertyList::write(Value(expected), PropertyListFormat::Xml);
    auto binary = PropertyList::write(Value(expected), PropertyListFormat::Binary);
    // Both results are dereferenced in the table below, so a failed write has to end the test
    // here.
    ASSERT_TRUE(xml.ok() && binary.ok());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"UTF-8", toBytes(text)},
        {"UTF-8 with a byte-order mark", toBytes("\xEF\xBB\xBF" + text)},
        {"UTF-16 little-endian", utf16(text, false)},
        {"UTF-16 big-endian", utf16(text, true)},
        {"braces", toBytes("{" + text + "}")},
        {"XML", *xml},
        {"binary", *binary},
    };
    for (const auto& c : cases) {
        auto table = PropertyList::readStrings(c.bytes);
        ASSERT_TRUE(table.ok()) << c.name << ": " << table.error().description;
        EXPECT_EQ(*table, expected) << c.name;
    }
    // Text with no entries is an empty table and not an error, even when it holds only white space
    // or a comment.
    for (const std::string empty : {"", "  \n", "// nothing\n"}) {
        auto table = PropertyList::readStrings(toBytes(empty));
        ASSERT_TRUE(table.ok()) << '"' << empty << '"';
        EXPECT_TRUE(table->empty());
    }
}

// The binary array is itself a valid property list, so its refusal shows that readStrings insists
// on a dictionary at the root, whatever the format.
TEST(StringsTable, RefusesWhatIsNotATable) {
    auto array = PropertyList::write(Value(Array{Value("a")}), PropertyListFormat::Binary);
    ASSERT_TRUE(array.ok());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The first two rows are text whose root is a string or an array. In the last row three bytes
    // follow the byte-order mark, which leaves half a unit over.
    const Case cases[] = {
        {"a lone string", toBytes("\"text\"")},
        {"an array", toBytes("( a )")},
        {"a binary array", *array},
        {"UTF-16 without a byte-order mark", Bytes{'"', 0, 'a', 0, '"', 0, ';', 0}},
        {"a missing ';'", toBytes("\"a\" = \"b\"")},
        {"UTF-16 with an odd byte count", Bytes{0xFF, 0xFE, 'a', 0, 'b'}},
    };
    for (const auto& c : cases) EXPECT_FALSE(PropertyList::readStrings(c.bytes).ok()) << c.name;
}

TEST(StringsTable, ReadsTheFixtureBundles) {
    auto folder = test::dataPath("fixtures/bundles/02-rescale/Resources/");
    auto german = PropertyList::readStrings(test::readBytes(folder / "de.lproj/Root.strings"));
    ASSERT_TRUE(german.ok()) << german.error().description;
    // Looks up single entries to show that the keys and the non-ASCII text were decoded, where a
    // count would not.
    EXPECT_EQ(german->get("PROJECT_TITLE"), Value("Re:Scale"));
    EXPECT_EQ(german->get("CUSTOM_Y"), Value("H\xC3\xB6he"));
    auto english = PropertyList::readStrings(test::readBytes(folder / "en.lproj/Localizable.strings"));
    ASSERT_TRUE(english.ok()) << english.error().description;
    EXPECT_FALSE(english->empty());
    // This file's last entry lacks its ';', which makes the whole table unreadable, as on a device.
    EXPECT_FALSE(PropertyList::readStrings(test::readBytes(folder / "en.lproj/Root.strings")).ok());

    // A .strings file may also hold an XML property list; readStrings finds the form from the
    // bytes, as nothing in the call names it.
    auto xmlTable = PropertyList::readStrings(
        test::readBytes(test::dataPath("fixtures/bundles/09-axolotl/Preferences/Resources/de.lproj/Root.strings")));
    ASSERT_TRUE(xmlTable.ok()) << xmlTable.error().description;
    EXPECT_FALSE(xmlTable->empty());
}

TEST(TextPropertyListReader, ReadsTheFixtureEntryPlist) {
    // Any value but OpenStep would do as a start; it must differ from the expected one for the
    // check to mean something.
    PropertyListFormat format = PropertyListFormat::Xml;
    auto value =
        PropertyList::readFile(test::dataPath("fixtures/bundles/06-panoenabler/Preferences/entry.plist"), &format);
    ASSERT_TRUE(value.ok()) << value.error().description;
    EXPECT_EQ(format, PropertyListFormat::OpenStep);
    Value expected(Dictionary{{"entry", Value(Dictionary{{"bundle", "PanoPreferences"},
                                                         {"cell", "PSLinkCell"},
                                                         {"detail", "PanoPreferenceController"},
                                                         {"icon", "PanoPreferences.png"},
                                                         {"isController", "1"},
                                                         {"label", "PanoMod"}})}});
    EXPECT_TRUE(value->sameAs(expected));
    // The text form delivers isController as the string "1", which is what sameAs compared above;
    // boolValue still has to read that string as true.
    EXPECT_TRUE((*value)["entry"]["isController"].boolValue());
}

}  // namespace
}  // namespace ovp
