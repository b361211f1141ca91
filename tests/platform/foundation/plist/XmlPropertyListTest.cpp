// The XML property-list form: the exact layout our writer produces, and the inputs the
// reader takes (as a device does) or refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/plist/PropertyList.h"

namespace ovp {
namespace {

// Google Test cases that pin down both directions of the XML form through PropertyList::write and
// PropertyList::read. Writer tests build a Value, pass it through writeXml and compare the text
// with an expected body wrapped by document, several of them reading the result back as well.
// Reader tests feed literal documents, in several encodings, to read and compare the Value with
// sameAs, or check the error's code, domain and line. Most cases sit in local tables whose name or
// text is streamed into the failure message, so a failing row can be identified. The tests share
// only constant text and helper functions, so they can run in any order.
const std::string kPrologue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::string document(const std::string& body) { return kPrologue + body + "</plist>\n"; }

// Copies by iterator range, so NUL bytes inside UTF-16 and UTF-32 test input survive.
Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A failed write is recorded as a non-fatal failure and yields an empty string, so the caller goes
// on and its own comparison normally fails too.
std::string writeXml(const Value& value) {
    auto bytes = PropertyList::write(value, PropertyListFormat::Xml);
    EXPECT_TRUE(bytes.ok()) << (bytes ? "" : bytes.error().description);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

// toBytes returns a temporary, so these reads go through the overload that takes over its bytes.
// Tests that need the copying overload must pass a named Bytes object to PropertyList::read.
Result<Value> readXml(const std::string& text, PropertyListFormat* format = nullptr) {
    return PropertyList::read(toBytes(text), format);
}

// One nested value covers key sorting, tab indentation by depth and the short forms of empty
// containers. An empty string is still written as an open and close pair, while an empty array or
// dictionary becomes a single self-closed tag.
TEST(XmlPropertyListWriter, LaysOutElementsAsApplesWriterDoes) {
    // The keys are given out of order on purpose: the expected text has them sorted as count,
    // empty, enabled, none, tags, when. The date carries .75 of a second, which the output drops.
    Value value(Dictionary{{"tags", Value(Array{Value("a & b"), Value(Array{})})},
                           {"enabled", true},
                           {"none", Value(Dictionary{})},
                           {"count", -3},
                           {"empty", ""},
                           {"when", Value(Date{120479613.75})}});
    EXPECT_EQ(writeXml(value), document("<dict>\n"
                                        "\t<key>count</key>\n"
                                        "\t<integer>-3</integer>\n"
                                        "\t<key>empty</key>\n"
                                        "\t<string></string>\n"
                                        "\t<key>enabled</key>\n"
                                        "\t<true/>\n"
                                        "\t<key>none</key>\n"
                                        "\t<dict/>\n"
                                        "\t<key>tags</key>\n"
                                        "\t<array>\n"
                                        "\t\t<string>a &amp; b</string>\n"
                                        "\t\t<array/>\n"
                                        "\t</array>\n"
                                        "\t<key>when</key>\n"
                                        "\t<date>2004-10-26T10:33:33Z</date>\n"
                                        "</dict>\n"));
    EXPECT_EQ(writeXml(Value(false)), document("<false/>\n"));
    // XML has no element for a UID, so it goes out as a dictionary with the single key CF$UID. The
    // reader turns exactly that shape back into a Uid.
    EXPECT_EQ(writeXml(Value(Uid{7})), document("<dict>\n\t<key>CF$UID</key>\n\t<integer>7</integer>\n</dict>\n"));
    // The largest unsigned 64-bit value, 2^64-1, must not pass through a signed integer, which
    // would print it as -1.
    EXPECT_EQ(writeXml(Value(uint64_t{18446744073709551615u})), document("<integer>18446744073709551615</integer>\n"));
}

// Seventeen significant digits are enough to restore any double exactly, at the price of text such
// as 0.10000000000000001 for 0.1. Zero of either sign is a special case written as "0.0", so the
// sign of -0.0 is lost, and the non-finite values have fixed words.
TEST(XmlPropertyListWriter, RealsAsPercent17g) {
    struct Case {
        double value;
        const char* text;
    };
    // The %g rule switches to an exponent when it reaches the precision: 1e16 has exponent 16,
    // below 17, and is written out in full, while 1e17 becomes "1e+17". Small values switch below
    // 1e-4, as 1e-5 shows. The 0.3f row keeps the float's rounding error, since widening to double
    // does not remove it.
    const Case cases[] = {{1.0, "1"},
                          {0.5, "0.5"},
                          {32.5, "32.5"},
                          {0.1, "0.10000000000000001"},
                          {static_cast<double>(0.3f), "0.30000001192092896"},
                          {100.0, "100"},
                          {1e16, "10000000000000000"},
                          {1e17, "1e+17"},
                          {1e-5, "1.0000000000000001e-05"},
                          {5555.0495, "5555.0495000000001"},
                          {-2.5, "-2.5"},
                          {0.0, "0.0"},
                          {-0.0, "0.0"},
                          {std::numeric_limits<double>::quiet_NaN(), "nan"},
                          {std::numeric_limits<double>::infinity(), "+infinity"},
                          {-std::numeric_limits<double>::infinity(), "-infinity"}};
    for (const auto& c : cases)
        EXPECT_EQ(writeXml(Value(c.value)), document(std::string("<real>") + c.text + "</real>\n")) << c.text;
}

// Each tab counts as eight columns of a 76-column line, so the base64 part shrinks by eight
// characters per level: 76 at depth 0, 68 at depth 1, 12 at depth 8. Past eight levels the data
// lines keep eight tabs and twelve characters, while the tags go on indenting with the true depth.
TEST(XmlPropertyListWriter, DataLinesNarrowWithDepthUpToEightTabs) {
    Bytes data(100);
    // The cast wraps modulo 256, so the bytes vary: index 36 gives 252 and index 37 gives 3.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
    for (size_t depth = 0; depth <= 10; ++depth) {
        Value value(data);
        // Each pass wraps the value in one more array, which moves the data element one tab to the
        // right.
        for (size_t i = 0; i < depth; ++i) value = Value(Array{value});
        std::istringstream lines(writeXml(value));
        std::string line;
        std::string base64;
        bool inData = false;
        // Without the cap, depth 10 would give 76 - 80, which wraps to a huge number in size_t.
        size_t tabs = std::min<size_t>(depth, 8);
        size_t width = 76 - 8 * tabs;
        std::vector<size_t> lengths;
        while (std::getline(lines, line)) {
            // The tags are matched with the full depth in tabs, not the capped count. At depth 10
            // the tag has ten tabs and the lines between the tags have eight.
            if (line == std::string(depth, '\t') + "<data>") {
                inData = true;
            } else if (line == std::string(depth, '\t') + "</data>") {
                inData = false;
            } else if (inData) {
                ASSERT_EQ(line.substr(0, tabs), std::string(tabs, '\t')) << "depth " << depth;
                // Together with the check above, this proves that there are exactly the capped
                // number of tabs and not more.
                ASSERT_NE(line[tabs], '\t') << "depth " << depth;
                lengths.push_back(line.size() - tabs);
                base64 += line.substr(tabs);
            }
        }
        // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 = 136 characters. A
        // fatal check is needed here because lengths.back() below requires at least one collected
        // line.
        ASSERT_EQ(base64.size(), 136u) << "depth " << depth;
        // Every line but the last must be full. At depth 0 the lengths are 76 and 60; at depth 8
        // they are eleven lines of 12 and one of 4. Writing i + 1 < size avoids the unsigned wrap
        // that size - 1 would have on an empty list.
        for (size_t i = 0; i + 1 < lengths.size(); ++i) EXPECT_EQ(lengths[i], width) << "depth " << depth;
        EXPECT_LE(lengths.back(), width);
        auto back = readXml(writeXml(value));
        ASSERT_TRUE(back.ok());
        EXPECT_TRUE(back->sameAs(value));
    }
    // Empty data still puts the closing tag on its own line, unlike an empty string.
    EXPECT_EQ(writeXml(Value(Bytes{})), document("<data>\n</data>\n"));
    EXPECT_EQ(writeXml(Value(Bytes{'h', 'i'})), document("<data>\naGk=\n</data>\n"));
}

// Keys compare by code unit, not by number or by locale: "$10" comes before "$2", "B" before "a",
// and the accented capital (U+00C5) after all the ASCII keys.
TEST(XmlPropertyListWriter, SortsKeysByUtf16CodeUnits) {
    // U+FF5E sorts after U+1F600 in UTF-16 (0xFF5E > 0xD83D) though not in UTF-8.
    Dictionary dictionary{{"\xEF\xBD\x9E", 1}, {"\xF0\x9F\x98\x80", 2}, {"\xC3\x85" "benraa", 3},
                          {"someMoreData", 4}, {"$2", 5}, {"$10", 6}, {"$1", 7}, {"$11", 8}, {"$0", 9}, {"B", 10}, {"a", 11}};
    std::string xml = writeXml(Value(dictionary));
    std::vector<std::string> keys;
    // Collects the keys in output order by searching the text. The 5 is the length of "<key>", and
    // the search for the end tag starts at the current match. This relies on no key here
    // containing markup.
    for (size_t at = xml.find("<key>"); at != std::string::npos; at = xml.find("<key>", at + 1))
        keys.push_back(xml.substr(at + 5, xml.find("</key>", at) - at - 5));
    std::vector<std::string> expected{"$0", "$1", "$10", "$11", "$2", "B", "a", "someMoreData", "\xC3\x85" "benraa",
                                      "\xF0\x9F\x98\x80", "\xEF\xBD\x9E"};
    EXPECT_EQ(keys, expected);
}

// Quotes and apostrophes stay as they are because they have no special meaning in element text.
TEST(XmlPropertyListWriter, EscapesOnlyAmpersandAndAngleBrackets) {
    EXPECT_EQ(writeXml(Value("<hello & 'hi' \"there\">")),
              document("<string>&lt;hello &amp; 'hi' \"there\"&gt;</string>\n"));
    // Control characters go out raw, as Apple's writer leaves them, and come back.
    std::string control = "a\x01\x1F\tb\r\nc";
    EXPECT_EQ(writeXml(Value(control)), document("<string>" + control + "</string>\n"));
    // The round trip matters for the CR LF pair in particular: a reader that normalised line ends,
    // as general XML parsers do, would return only the LF.
    auto back = readXml(writeXml(Value(control)));
    ASSERT_TRUE(back.ok()) << back.error().description;
    EXPECT_TRUE(back->sameAs(Value(control)));
}

// Each row must fail with the write error code rather than produce text that could not be read
// back as the same value.
TEST(XmlPropertyListWriter, RefusesWhatXmlCannotCarry) {
    struct Case {
        const char* name;
        Value value;
    };
    // The strings with U+0000 are built with an explicit length, since construction from a plain
    // literal would stop at the NUL and leave a valid string. The invalid UTF-8 row is a
    // three-byte sequence missing its last byte, and the UID row is one above the largest 32-bit
    // value.
    const Case cases[] = {
        {"null", Value()},
        {"U+0000 in a string", Value(std::string("a\0b", 3))},
        {"U+0000 in a key", Value(Dictionary{{std::string("k\0", 2), Value(1)}})},
        {"invalid UTF-8", Value(std::string("\xE2\x82"))},
        {"UID above 2^32-1", Value(Uid{0x100000000})},
        {"NaN date", Value(Date{std::nan("")})},
        {"infinite date", Value(Date{std::numeric_limits<double>::infinity()})},
        {"date beyond year 99999999", Value(Date{1e17})},
        {"old-style output", Value(1)},
    };
    for (const auto& c : cases) {
        // The last row holds a perfectly writable integer; what is refused is the output format.
        // It is picked out by its name, so renaming the row would make it an ordinary XML write
        // that succeeds.
        auto format = std::string(c.name) == "old-style output" ? PropertyListFormat::OpenStep : PropertyListFormat::Xml;
        auto bytes = PropertyList::write(c.value, format);
        ASSERT_FALSE(bytes.ok()) << c.name;
        EXPECT_EQ(bytes.error().code, kPropertyListWriteInvalidError) << c.name;
    }
}

// Rounding is a floor, not a cut toward zero. Half a second before the reference date, -0.5,
// becomes -1 and so 23:59:59 on the last day of 2000; truncation would give midnight of
// 2001-01-01.
TEST(XmlPropertyListWriter, DatesDropFractionsTowardThePast) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, "2001-01-01T00:00:00Z"},
                          {-0.5, "2000-12-31T23:59:59Z"},
                          {773323669.081678, "2025-07-04T12:07:49Z"},
                          {-619446474, "1981-05-16T11:32:06Z"},
                          {-63145526400.0, "0000-01-01T00:00:00Z"},
                          {1210536312, "2039-05-12T20:05:12Z"}};
    for (const auto& c : cases) {
        EXPECT_EQ(writeXml(Value(Date{c.seconds})), document(std::string("<date>") + c.text + "</date>\n")) << c.text;
        auto back = readXml(writeXml(Value(Date{c.seconds})));
        ASSERT_TRUE(back.ok()) << c.text;
        // Only whole seconds survive the round trip, so the value read back equals the floor of
        // the original, for example 773323669 for 773323669.081678.
        EXPECT_EQ(back->date().secondsSinceReferenceDate, std::floor(c.seconds)) << c.text;
    }
}

TEST(XmlPropertyListWriter, DatesBeyondFourDigitYears) {
    // 10000-01-01 and the year -1 (proleptic Gregorian, so year 0 exists).
    EXPECT_EQ(writeXml(Value(Date{252423993600.0})), document("<date>10000-01-01T00:00:00Z</date>\n"));
    // The minus sign counts toward the four-character minimum width, hence "-001" and not "-0001".
    // This date is 365 days before the start of year 0.
    EXPECT_EQ(writeXml(Value(Date{-63177062400.0})), document("<date>-001-01-01T00:00:00Z</date>\n"));
}

// A list of several megabytes: strings across chunk boundaries, one longer than a chunk.
Value largeList() {
    Array array;
    for (int i = 0; i < 40000; ++i) array.emplace_back("entry " + std::to_string(i) + " <&> " + std::string(40, 'x'));
    // 3 << 20 is 3145728 characters. The ampersand at the very end needs escaping, so the writer
    // must still handle the tail of an oversized string correctly.
    array.emplace_back(std::string(3 << 20, 'y') + "&");
    // The numbers start at -5 and go on with 7914, 15833 and so on, giving integers of varying
    // length. The cast selects a 64-bit integer value.
    for (int i = 0; i < 40000; ++i) array.emplace_back(static_cast<int64_t>(i) * 7919 - 5);
    return Value(Dictionary{{"list", Value(std::move(array))}, {"when", Value(Date{0})}});
}

// The sink overload must deliver the same bytes, in the same order, as the overload that returns
// them whole. A sink returns true to go on and false to stop.
TEST(XmlPropertyListWriter, StreamsTheSameBytesInChunks) {
    Value value = largeList();
    std::string whole = writeXml(value);
    std::string streamed;
    size_t chunks = 0;
    auto written = PropertyList::write(value, PropertyListFormat::Xml, [&](std::span<const uint8_t> chunk) {
        streamed.append(chunk.begin(), chunk.end());
        ++chunks;
        return true;
    });
    ASSERT_TRUE(written.ok()) << written.error().description;
    // Guards against a writer that gathers everything and calls the sink just once, which would
    // pass the byte comparison.
    EXPECT_GT(chunks, 2u);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of several
    // megabytes of text.
    EXPECT_TRUE(streamed == whole) << "streamed " << streamed.size() << " bytes, whole " << whole.size();

    // The binary form goes through the sink in chunks too.
    Bytes binary;
    // The counter is shared with the XML half and must start again from zero.
    chunks = 0;
    ASSERT_TRUE(PropertyList::write(value, PropertyListFormat::Binary, [&](std::span<const uint8_t> chunk) {
        binary.insert(binary.end(), chunk.begin(), chunk.end());
        ++chunks;
        return true;
    }));
    EXPECT_GT(chunks, 2u);
    EXPECT_TRUE(binary == *PropertyList::write(value, PropertyListFormat::Binary));
    EXPECT_TRUE(PropertyList::read(binary)->sameAs(value));
}

// Tells two kinds of failure apart: a sink that returns false gives a "cannot write" error, while
// a value the form cannot hold gives the writer's own message.
TEST(XmlPropertyListWriter, StopsWhenTheSinkFails) {
    size_t calls = 0;
    auto written = PropertyList::write(largeList(), PropertyListFormat::Xml, [&](std::span<const uint8_t>) {
        // Accepts the first chunk and refuses the second. The count of exactly 2 afterwards shows
        // that the sink is not called again once it has refused.
        return ++calls < 2;
    });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(calls, 2u);
    EXPECT_NE(written.error().description.find("cannot write"), std::string::npos);

    // The binary form stops at the first refused chunk as well.
    calls = 0;
    auto binary = PropertyList::write(largeList(), PropertyListFormat::Binary, [&](std::span<const uint8_t>) {
        return ++calls < 2;
    });
    ASSERT_FALSE(binary.ok());
    EXPECT_EQ(calls, 2u);
    EXPECT_NE(binary.error().description.find("cannot write"), std::string::npos);

    // A value XML cannot carry after the first chunk: the writer's own error.
    Value bad(Array{largeList(), Value()});
    // This sink accepts everything, so the error can only come from the value.
    auto refused = PropertyList::write(bad, PropertyListFormat::Xml, [](std::span<const uint8_t>) { return true; });
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().description.find("null"), std::string::npos);
}

// Widens each character to two bytes by adding a zero byte before it (big-endian) or after it
// (little-endian): 'A' becomes 00 41 or 41 00. This is correct only for ASCII input, since the
// bytes of a multi-byte UTF-8 character would each become a separate unit.
std::string utf16(const std::string& ascii, bool bigEndian, bool mark) {
    std::string out;
    if (mark) out += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        if (bigEndian) out += '\0';
        out += c;
        if (!bigEndian) out += '\0';
    }
    return out;
}

// The reader is looser than an XML parser in some places, such as a missing plist element, junk
// after the root or raw control characters, and these rows keep it so. White space inside strings
// is kept exactly, including CR LF.
TEST(XmlPropertyListReader, AcceptsWhatADeviceReads) {
    std::string tree = document("<dict><key>k</key><string>v</string></dict>");
    Value dictionary(Dictionary{{"k", "v"}});
    struct Case {
        const char* name;
        std::string text;
        Value expected;
    };
    // A dictionary becomes a Uid only if CF$UID is its sole key and holds an integer; the last
    // rows change one condition each and must stay dictionaries. In the ISO-8859-1 row the single
    // byte E9 must come out as the UTF-8 pair C3 A9.
    const Case cases[] = {
        {"bare root element", "<dict><key>k</key><string>v</string></dict>", dictionary},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + tree, dictionary},
        {"UTF-16 big-endian with a mark", utf16(tree, true, true), dictionary},
        {"UTF-16 little-endian with a mark", utf16(tree, false, true), dictionary},
        {"UTF-16 without a mark", utf16(tree, false, false), dictionary},
        {"UTF-32 big-endian with a mark",
         [&] {
             // The mark begins with two NUL bytes, so the length 4 has to be given; otherwise the
             // string would be empty. Each character then follows as three zero bytes and itself.
             std::string out("\0\0\xFE\xFF", 4);
             for (char c : tree) out += std::string("\0\0\0", 3) + c;
             return out;
         }(),
         dictionary},
        {"declared ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>\xE9</string></plist>",
         Value("\xC3\xA9")},
        {"old DOCTYPE, comments and processing instructions",
         "<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"x.dtd\">\n<?pi x?><plist version=\"9\">\n<!-- c --><?pi?>\n<dict>\n<!--c--><key>k</key><?p?>"
         "<string a=\"1\">v</string>\n</dict></plist>",
         dictionary},
        {"anything after the root is ignored", "<plist><true/></plist>junk <<< </oops>", Value(true)},
        {"white space and CR LF kept", "<plist><string> a \r\n b </string></plist>", Value(" a \r\n b ")},
        {"only white space kept", "<plist><string>\n\t </string></plist>", Value("\n\t ")},
        {"raw control characters", "<plist><string>\x01\x02</string></plist>", Value("\x01\x02")},
        {"character references", "<plist><string>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;&#x1F600;</string></plist>",
         Value("<>&'\"AB\xF0\x9F\x98\x80")},
        {"CDATA with the white space around it", "<plist><string> a<![CDATA[<b>&amp;]]> </string></plist>",
         Value(" a<b>&amp; ")},
        {"empty string forms", "<plist><array><string/><string></string></array></plist>",
         Value(Array{Value(""), Value("")})},
        {"empty key", "<plist><dict><key/><integer>1</integer></dict></plist>", Value(Dictionary{{"", 1}})},
        {"empty container forms", "<plist><array><dict/><dict></dict><array/><array></array></array></plist>",
         Value(Array{Value(Dictionary{}), Value(Dictionary{}), Value(Array{}), Value(Array{})})},
        {"booleans written open and closed", "<plist><array><true></true><false></false></array></plist>",
         Value(Array{Value(true), Value(false)})},
        {"empty data", "<plist><data></data></plist>", Value(Bytes{})},
        {"data across lines", "<plist><data>\n\taGVs\n\tbG8=\n</data></plist>", Value(Bytes{'h', 'e', 'l', 'l', 'o'})},
        {"a repeated key keeps the last value",
         "<plist><dict><key>a</key><integer>1</integer><key>b</key><true/><key>a</key><integer>2</integer></dict></plist>",
         Value(Dictionary{{"a", 2}, {"b", true}})},
        {"CF$UID", "<plist><dict><key>CF$UID</key><integer>12</integer></dict></plist>", Value(Uid{12})},
        {"CF$UID with a string stays a dictionary",
         "<plist><dict><key>CF$UID</key><string>12</string></dict></plist>", Value(Dictionary{{"CF$UID", "12"}})},
        {"CF$UID with a second key stays a dictionary",
         "<plist><dict><key>CF$UID</key><integer>1</integer><key>x</key><true/></dict></plist>",
         Value(Dictionary{{"CF$UID", 1}, {"x", true}})},
    };
    for (const auto& c : cases) {
        // Starts as a form that is wrong for every row, so the check below passes only if the
        // reader really sets it.
        PropertyListFormat format = PropertyListFormat::Binary;
        auto value = readXml(c.text, &format);
        ASSERT_TRUE(value.ok()) << c.name << ": " << value.error().description;
        EXPECT_TRUE(value->sameAs(c.expected)) << c.name;
        EXPECT_EQ(format, PropertyListFormat::Xml) << c.name;
    }
}

// Leading white space is allowed before a number, even U+3000 in the second and third rows' group,
// and so is a space after the sign. Leading zeros do not mean octal: "007" is 7.
TEST(XmlPropertyListReader, NumbersAndDatesInTheirStrictSyntax) {
    struct Case {
        const char* element;
        const char* text;
        Value expected;
    };
    // Integers above the signed 64-bit maximum come back as unsigned, as 9223372036854775852 does.
    // A real too large for a double, 1e400, becomes infinity rather than an error. The NaN row
    // passes only because sameAs treats two NaNs as the same, which == on doubles would not.
    const Case cases[] = {
        {"integer", "42", Value(42)},
        {"integer", " \t\n42", Value(42)},
        {"integer", "\xE3\x80\x80" "7", Value(7)},
        {"integer", "+42", Value(42)},
        {"integer", "- 5", Value(-5)},
        {"integer", "007", Value(7)},
        {"integer", "-0", Value(0)},
        {"integer", "0x1F", Value(31)},
        {"integer", "0XfF", Value(255)},
        {"integer", "-0x10", Value(-16)},
        {"integer", "9223372036854775807", Value(int64_t{9223372036854775807})},
        {"integer", "9223372036854775852", Value(uint64_t{9223372036854775852u})},
        {"integer", "18446744073709551615", Value(uint64_t{18446744073709551615u})},
        {"integer", "-9223372036854775808", Value(std::numeric_limits<int64_t>::min())},
        {"real", "1", Value(1.0)},
        {"real", "0.5", Value(0.5)},
        {"real", "  -2.5e2", Value(-250.0)},
        {"real", ".5", Value(0.5)},
        {"real", "5.", Value(5.0)},
        {"real", "+1E-3", Value(0.001)},
        {"real", "1e400", Value(std::numeric_limits<double>::infinity())},
        {"real", "Infinity", Value(std::numeric_limits<double>::infinity())},
        {"real", "-INF", Value(-std::numeric_limits<double>::infinity())},
        {"real", "NaN", Value(std::numeric_limits<double>::quiet_NaN())},
        {"date", "2004-10-26T10:33:33Z", Value(Date{120479613})},
        {"date", "1981-05-16T11:32:06Z", Value(Date{-619446474})},
        {"date", "2000-02-29T00:00:00Z", Value(Date{-26524800})},
        {"date", "02001-01-01T00:00:01Z", Value(Date{1})},
    };
    for (const auto& c : cases) {
        std::string xml = document(std::string("<") + c.element + ">" + c.text + "</" + c.element + ">");
        auto value = readXml(xml);
        ASSERT_TRUE(value.ok()) << c.element << " " << c.text << ": " << value.error().description;
        EXPECT_TRUE(value->sameAs(c.expected)) << c.element << " " << c.text;
    }
}

// Every row must fail with the same domain and code, whatever stage refuses it: decoding, markup,
// element content or nesting.
TEST(XmlPropertyListReader, RefusesMalformedDocuments) {
    std::string deep;
    // The <= makes one array more than kMaxDepth, the smallest nesting that is over the limit.
    for (size_t i = 0; i <= PropertyListLimits::kMaxDepth; ++i) deep += "<array>";
    for (size_t i = 0; i <= PropertyListLimits::kMaxDepth; ++i) deep += "</array>";
    struct Case {
        const char* name;
        std::string text;
    };
    // Rows with NUL bytes pass an explicit length, 35 and 10, because the literal would otherwise
    // be cut at the first NUL. The UTF-16 row ends in the unit D800, a high surrogate with nothing
    // after it. The CF$UID row of 4294967296 is 2^32, one past the range.
    const Case cases[] = {
        {"empty plist", "<plist></plist>"},
        {"self-closed plist", "<plist/>"},
        {"two objects in plist", "<plist><true/><false/></plist>"},
        {"unknown element", "<plist><foo/></plist>"},
        {"names are case-sensitive", "<plist><String>x</String></plist>"},
        {"nested plist", "<plist><array><plist/></array></plist>"},
        {"self-closed data", "<plist><data/></plist>"},
        {"empty date", "<plist><date/></plist>"},
        {"empty integer", "<plist><integer></integer></plist>"},
        {"empty real", "<plist><real/></plist>"},
        {"text in a boolean", "<plist><true>yes</true></plist>"},
        {"base64 with a stray character", "<plist><data>aGVs*bG8=</data></plist>"},
        {"base64 with a non-ASCII character", "<plist><data>aGVs\xC3\xA9</data></plist>"},
        {"unknown entity", "<plist><string>&nbsp;</string></plist>"},
        {"upper-case hexadecimal reference", "<plist><string>&#X41;</string></plist>"},
        {"reference to U+0000", "<plist><string>&#0;</string></plist>"},
        {"reference to a surrogate", "<plist><string>&#xD800;</string></plist>"},
        {"unterminated reference", "<plist><string>&amp</string></plist>"},
        {"comment inside a string", "<plist><string>a<!-- c -->b</string></plist>"},
        {"element inside a string", "<plist><string>a<b/></string></plist>"},
        {"value without a key", "<plist><dict><string>v</string></dict></plist>"},
        {"key without a value", "<plist><dict><key>k</key></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>"},
        {"text between elements", "<plist><dict>junk<key>k</key><true/></dict></plist>"},
        {"text after an element", "<plist><array><true/>junk</array></plist>"},
        {"DOCTYPE with an internal subset", "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>"},
        {"text before the root", "x<plist><true/></plist>"},
        {"no root at all", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n"},
        {"mismatched end tag", "<plist><array></dict></plist>"},
        {"unclosed root", "<plist><array><true/>"},
        {"NUL character", std::string("<plist><string>a\0b</string></plist>", 35)},
        {"invalid UTF-8", "<plist><string>\xC3\x28</string></plist>"},
        {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFE<\0p\0>\0\x00\xD8", 10)},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"x-no-such-thing\"?><plist><true/></plist>"},
        {"UTF-16 declared in 8-bit text", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><true/></plist>"},
        {"CF$UID out of range", "<plist><dict><key>CF$UID</key><integer>4294967296</integer></dict></plist>"},
        {"negative CF$UID", "<plist><dict><key>CF$UID</key><integer>-1</integer></dict></plist>"},
        {"nested deeper than the limit", "<plist>" + deep + "</plist>"},
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(toBytes(c.text));
        ASSERT_FALSE(value.ok()) << c.name;
        EXPECT_EQ(value.error().domain, kCocoaErrorDomain) << c.name;
        EXPECT_EQ(value.error().code, kPropertyListReadCorruptError) << c.name;
    }
}

TEST(XmlPropertyListReader, ErrorsNameTheLineWhereReadingStopped) {
    struct Case {
        const char* name;
        std::string text;
        size_t line;
    };
    const Case cases[] = {
        {"mismatched end tag", document("<dict>\n\t<key>a</key>\n\t<string>b</string>\n</array>\n"), 7},
        {"bad integer", document("<array>\n\t<integer>1</integer>\n\t<integer>x</integer>\n</array>\n"), 6},
        {"key without a value", document("<dict>\n\t<key>a</key>\n</dict>\n"), 5},
        {"unknown element", document("<array>\n\n\t<foo/>\n</array>\n"), 6},
        {"unterminated comment before the root", "\n\n<!-- no end\n<plist/>", 3},
        {"UTF-16 lines count as text lines",
         [] {
             std::string utf8 = "<plist>\n<array>\n<real>x</real>\n</array>\n</plist>\n";
             std::string sixteen("\xFF\xFE", 2);
             // The braces build a string of two characters, the letter and a NUL. With parentheses
             // the first argument would be taken as a repeat count.
             for (char c : utf8) sixteen += std::string{c, '\0'};
             return sixteen;
         }(),
         3},
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(toBytes(c.text));
        ASSERT_FALSE(value.ok()) << c.name;
        EXPECT_EQ(value.error().line, c.line) << c.name << ": " << value.error().description;
        // The line must appear in the message text as well as in the error's own field.
        EXPECT_NE(value.error().description.find("line " + std::to_string(c.line)), std::string::npos) << c.name;
    }
    // A binary plist has no lines.
    Bytes binary = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x08};
    auto value = PropertyList::read(binary);
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().line, 0u);
}

// Bytes handed over (read(Bytes&&)) are parsed where they are: the same values, forms and
// errors as from bytes the reader must copy, for every encoding and for old-style text
// that starts like XML.
TEST(XmlPropertyListReader, ReadsHandedOverBytesAsItReadsACopy) {
    // The rows mix successes, failures with line numbers and old-style text, so both overloads are
    // compared on each kind of outcome. "\xDF" is split from the "e" after it because a hex escape
    // would otherwise take in that letter as another digit.
    const std::string cases[] = {
        document("<dict>\n\t<key>k</key>\n\t<string>v &amp; w</string>\n</dict>\n"),
        "\xEF\xBB\xBF" + document("<array><integer>7</integer><data>AAE=</data></array>"),
        utf16(document("<string>sixteen</string>"), false, true),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>Gr\xF6\xDF" "e</string></plist>",
        document("<string><![CDATA[ <raw> ]]></string>") + "trailing text a device ignores",
        document("<array>\n\t<integer>1</integer>\n\t<integer>x</integer>\n</array>\n"),
        document("<dict>\n<key>a</key>\n</array>\n"),
        "<0fa1 b2>",  // old-style data
        "<0fa1 zz>",  // neither
        "<plist><string>\xC3\x28</string></plist>",
    };
    for (const auto& text : cases) {
        // Being const and named, this object selects the overload that copies. The temporary made
        // from it below selects the one that takes the bytes over, and leaves this one intact.
        const Bytes bytes = toBytes(text);
        PropertyListFormat copiedForm = PropertyListFormat::Binary, handedForm = PropertyListFormat::Binary;
        auto copied = PropertyList::read(bytes, &copiedForm);
        auto handed = PropertyList::read(Bytes(bytes), &handedForm);
        ASSERT_EQ(handed.ok(), copied.ok()) << text;
        // Checked for failed reads too. Both variables start from the same value, so they agree if
        // neither read sets them and differ if only one does.
        EXPECT_EQ(handedForm, copiedForm) << text;
        if (copied) {
            EXPECT_TRUE(handed->sameAs(*copied)) << text;
        } else {
            EXPECT_EQ(handed.error().description, copied.error().description) << text;
            EXPECT_EQ(handed.error().line, copied.error().line) << text;
        }
    }
}

TEST(XmlPropertyListReader, RefusesNumbersAndDatesOutsideTheirSyntax) {
    struct Case {
        const char* element;
        const char* text;
    };
    // The counterpart of the accepted table. Trailing white space is refused although leading is
    // allowed for numbers, and a date allows neither. The integer limits are missed by one: 2^64,
    // and one below the signed minimum. Dates must name a real day, so 2001-02-29 fails, and
    // neither hour 24 nor second 60 is accepted.
    const Case cases[] = {
        {"integer", "12 "},  {"integer", "1.5"},  {"integer", "0x"},  {"integer", "18446744073709551616"},
        {"integer", "-9223372036854775809"}, {"integer", "++1"}, {"integer", "abc"}, {"integer", "1e3"},
        {"real", "1.5 "},  {"real", "0x1p3"},  {"real", "1,5"},  {"real", "e5"},  {"real", "1e"},  {"real", "."},
        {"real", "+nan"},  {"real", "--1"},
        {"date", "2004-10-26T10:33:33.5Z"},  {"date", "2004-10-26T10:33:33+00:00"},  {"date", "2004-10-26T10:33:33"},
        {"date", "2004-10-26 10:33:33Z"},  {"date", " 2004-10-26T10:33:33Z"},  {"date", "2004-1-26T10:33:33Z"},
        {"date", "2004-13-26T10:33:33Z"},  {"date", "2001-02-29T00:00:00Z"},  {"date", "2004-10-26T24:00:00Z"},
        {"date", "2004-10-26T10:60:00Z"},  {"date", "2004-10-26T10:33:60Z"},  {"date", "-T"},
        {"date", "123456789-01-01T00:00:00Z"},
    };
    for (const auto& c : cases) {
        std::string xml = document(std::string("<") + c.element + ">" + c.text + "</" + c.element + ">");
        EXPECT_FALSE(readXml(xml).ok()) << c.element << " \"" << c.text << "\"";
    }
}

}  // namespace
}  // namespace ovp
