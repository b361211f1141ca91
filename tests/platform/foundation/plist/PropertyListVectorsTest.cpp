// The property lists Apple's software wrote (tests/data/vectors/plist) and the fixture
// bundles: each reads to what its README says, our writers reproduce Apple's bytes where
// Apple's layout is deterministic, and every file survives a write and a read in both forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/UnicodeText.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Runs stored property lists through the reader and both writers and checks the results three
// ways: against a rewritten copy, against the original bytes, and against values spelled out here.
// The table of files drives the general tests, while the content tests name their files directly.
// Reads of the stored vectors go through one helper that records a failure and returns an empty
// Value, and round trips go through another that does the same. XML drops some detail, so its
// round trips are compared with a reduced copy of the value instead of the value itself.
struct Vector {
    const char* file;
    PropertyListFormat format;
};

// The second column is the form the reader must report. An Xml row is also rewritten and compared
// byte for byte, so a file added with that form must match our XML writer's layout exactly.
const Vector kVectors[] = {
    {"cfprefsd-third-party-domain.plist", PropertyListFormat::Binary},
    {"cfprefsd-apple-domain.plist", PropertyListFormat::Binary},
    {"foundation-serialization-binary.plist", PropertyListFormat::Binary},
    {"xcode-compiled-info.plist", PropertyListFormat::Binary},
    {"foundation-serialization-xml.plist", PropertyListFormat::Xml},
    {"iterm2-preferences-xml.plist", PropertyListFormat::Xml},
    {"keyed-archive-primitives-xml.plist", PropertyListFormat::Xml},
    {"keyed-archive-date-xml.plist", PropertyListFormat::Xml},
};

Value readVector(const std::string& file, PropertyListFormat* format = nullptr) {
    auto value = PropertyList::readFile(test::dataPath("vectors/plist/" + file), format);
    // EXPECT, not ASSERT, because a function that returns a value can't use ASSERT. The error is
    // fetched only on failure, and the caller then goes on with an empty Value.
    EXPECT_TRUE(value.ok()) << file << ": " << (value ? "" : value.error().description);
    return value ? *value : Value();
}

// What the XML form keeps of a value: keys in UTF-16 order, dates in whole seconds.
Value asXmlKeepsIt(const Value& value) {
    // Containers are rebuilt element by element, since a date or an unsorted dictionary may sit at
    // any depth.
    if (const Array* array = value.asArray()) {
        Array out;
        for (const Value& element : *array) out.push_back(asXmlKeepsIt(element));
        return out;
    }
    if (const Dictionary* dictionary = value.asDictionary()) {
        std::vector<Dictionary::Entry> entries(dictionary->begin(), dictionary->end());
        // UTF-16 order differs from UTF-8 byte order beyond U+FFFF: U+1F600 starts with the unit
        // D83D and so sorts before U+FF01, though its first UTF-8 byte, F0, is greater than EF.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return UnicodeText::lessInUtf16Order(a.first, b.first); });
        Dictionary out;
        for (const auto& [key, element] : entries) out.set(key, asXmlKeepsIt(element));
        return out;
    }
    // Floor moves to the earlier second on both sides of the reference date: 773323669.081678
    // becomes 773323669, and -0.5 becomes -1, where truncation would give 0.
    if (value.isDate()) return Value(Date{std::floor(value.date().secondsSinceReferenceDate)});
    return value;
}

// Writes and reads in memory. The reader isn't told the form, so it has to recognise it from the
// bytes. A failure at either step is recorded and gives an empty Value, which the caller's
// comparison then sees.
Value throughForm(const Value& value, PropertyListFormat format) {
    auto bytes = PropertyList::write(value, format);
    EXPECT_TRUE(bytes.ok()) << (bytes ? "" : bytes.error().description);
    if (!bytes) return Value();
    auto back = PropertyList::read(*bytes);
    EXPECT_TRUE(back.ok()) << (back ? "" : back.error().description);
    return back ? *back : Value();
}

TEST(PropertyListVectors, EveryFileReadsInItsForm) {
    for (const auto& vector : kVectors) {
        // No row of the table uses OpenStep, so a reader that left the format unset would show up
        // as a mismatch.
        PropertyListFormat format = PropertyListFormat::OpenStep;
        Value value = readVector(vector.file, &format);
        EXPECT_TRUE(value.isDictionary()) << vector.file;
        EXPECT_EQ(format, vector.format) << vector.file;
    }
}

TEST(PropertyListVectors, EveryFileSurvivesBothForms) {
    for (const auto& vector : kVectors) {
        Value value = readVector(vector.file);
        // Binary must keep key order and fractions of a second, so the result is compared with the
        // value as read.
        EXPECT_TRUE(throughForm(value, PropertyListFormat::Binary).sameAs(value)) << vector.file;
        EXPECT_TRUE(throughForm(value, PropertyListFormat::Xml).sameAs(asXmlKeepsIt(value))) << vector.file;
        // Through XML and back to binary loses nothing further.
        Value viaXml = throughForm(value, PropertyListFormat::Xml);
        EXPECT_TRUE(throughForm(viaXml, PropertyListFormat::Binary).sameAs(viaXml)) << vector.file;
    }
}

TEST(PropertyListVectors, XmlWriterReproducesApplesBytes) {
    for (const auto& vector : kVectors) {
        if (vector.format != PropertyListFormat::Xml) continue;
        Bytes original = test::readBytes(test::dataPath(std::string("vectors/plist/") + vector.file));
        // Reader and writer are tested together: whatever the reader dropped from the file would
        // be absent from the rewritten bytes too.
        auto written = PropertyList::write(readVector(vector.file), PropertyListFormat::Xml);
        ASSERT_TRUE(written.ok()) << vector.file;
        // Compared as strings so that a failure prints readable XML instead of a list of byte
        // values.
        EXPECT_EQ(std::string(written->begin(), written->end()), std::string(original.begin(), original.end()))
            << vector.file;
    }
}

TEST(PropertyListVectors, BinaryWriterReproducesTheValueUniquingWriter) {
    // This file came from a Foundation that uniqued by value and was handed its keys in
    // order, which is the layout our writer produces.
    Bytes original = test::readBytes(test::dataPath("vectors/plist/foundation-serialization-binary.plist"));
    auto written = PropertyList::write(readVector("foundation-serialization-binary.plist"), PropertyListFormat::Binary);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, original);
}

TEST(PropertyListVectors, FoundationSerializationContent) {
    Value binary = readVector("foundation-serialization-binary.plist");
    Value xml = readVector("foundation-serialization-xml.plist");
    // Once the two files are known to hold the same value, the checks below on the binary one
    // stand for both.
    EXPECT_TRUE(binary.sameAs(xml));
    // 43 below the int64_t maximum; the next value is 45 above it and so must come back as
    // unsigned.
    EXPECT_TRUE(binary["aBigInt"].sameAs(Value(int64_t{9223372036854775764})));
    EXPECT_TRUE(binary["aBigInt2"].sameAs(Value(uint64_t{9223372036854775852u})));
    EXPECT_TRUE(binary["aNegativeBigInt"].sameAs(Value(int64_t{-80000000000})));
    EXPECT_TRUE(binary["aNegativeInt"].sameAs(Value(-5)));
    EXPECT_TRUE(binary["anInt"].sameAs(Value(728)));
    EXPECT_TRUE(binary["aFloat"].sameAs(Value(0.5)));
    EXPECT_TRUE(binary["aDate"].sameAs(Value(Date{120479613})));
    EXPECT_TRUE(binary["aString"].sameAs(Value("Doodah")));
    EXPECT_TRUE(binary["aDict"]["aUnicodeValue"].sameAs(Value("M\xC3\xA4ssig, Ma\xC3\x9F")));
    // Holds characters that XML markup reserves, so with the comparison above it also covers
    // unescaping in the XML reader.
    EXPECT_TRUE(binary["aDict"]["anotherString"].sameAs(Value("<hello & 'hi' there!>")));
    EXPECT_TRUE(binary["aDict"]["aTrueValue"].sameAs(Value(true)));
    EXPECT_TRUE(binary["aDict"]["deeperDict"]["c"].sameAs(Value(Array{Value(1), Value(2), Value("text")})));
    EXPECT_TRUE(binary["aList"][3].sameAs(Value(32.5)));
    EXPECT_TRUE(binary["someData"].sameAs(Value(Bytes{'<', 'b', 'i', 'n', 'a', 'r', 'y', ' ', 'g', 'u', 'n', 'k', '>'})));
    const Bytes* gunk = binary["someMoreData"].asData();
    // ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(gunk, nullptr);
    EXPECT_EQ(gunk->size(), 250u);
    EXPECT_EQ(Bytes(gunk->end() - 4, gunk->end()), (Bytes{0, 1, 2, 3}));
    EXPECT_TRUE(binary["nestedData"][0].sameAs(binary["someMoreData"]));
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, \x85
    // would swallow the "be" of "benraa".
    EXPECT_TRUE(binary["\xC3\x85" "benraa"].sameAs(Value("That was a unicode key.")));
    EXPECT_TRUE(binary["anEmptyDict"].sameAs(Value(Dictionary{})));
    EXPECT_TRUE(binary["anEmptyList"].sameAs(Value(Array{})));
}

TEST(PropertyListVectors, PreferencesServiceContent) {
    Value third = readVector("cfprefsd-third-party-domain.plist");
    EXPECT_EQ(third.count(), 25u);
    // sameAs is given both key orders, so the test doesn't depend on the order in which this file
    // stores the pair.
    EXPECT_TRUE(third["bottomRightSixth"].sameAs(Value(Dictionary{{"keyCode", 37}, {"modifierFlags", 1835008}})) ||
                third["bottomRightSixth"].sameAs(Value(Dictionary{{"modifierFlags", 1835008}, {"keyCode", 37}})));
    EXPECT_DOUBLE_EQ(third["SULastCheckTime"].date().secondsSinceReferenceDate, 773323669.081678);
    // Above the int32_t maximum of 2147483647, so a reader that narrowed to a signed 32-bit value
    // would turn it negative.
    EXPECT_TRUE(third["SUUpdateGroupIdentifier"].sameAs(Value(int64_t{4291970170})));
    EXPECT_TRUE(third["lastVersion"].sameAs(Value("94")));
    EXPECT_TRUE(third["hideMenubarIcon"].sameAs(Value(true)));
    EXPECT_TRUE(third["SUSendProfileInfo"].sameAs(Value(false)));
    // Looks for at least one window frame string that ends in a space, which a reader that trimmed
    // strings would lose. The key is matched by prefix only.
    bool trailingSpace = false;
    for (const auto& [key, value] : *third.asDictionary())
        if (key.starts_with("NSWindow Frame") && value.asString() && value.asString()->ends_with(" "))
            trailingSpace = true;
    EXPECT_TRUE(trailingSpace);

    Value apple = readVector("cfprefsd-apple-domain.plist");
    // A reference into apple, which therefore has to outlive the loop below.
    const Value& keys = apple["AppleSymbolicHotKeys"];
    EXPECT_EQ(keys.count(), 63u);
    // One match among all the entries is enough; like the identifier above, the number sought
    // doesn't fit in int32_t.
    bool found = false;
    for (const auto& [key, entry] : *keys.asDictionary()) {
        EXPECT_TRUE(entry["enabled"].isBoolean()) << key;
        const Value& parameters = entry["value"]["parameters"];
        for (size_t i = 0; i < parameters.count(); ++i)
            if (parameters[i].sameAs(Value(int64_t{4294705151}))) found = true;
    }
    EXPECT_TRUE(found);
}

TEST(PropertyListVectors, CompiledInfoAndArchiveContent) {
    Value info = readVector("xcode-compiled-info.plist");
    EXPECT_EQ(info.count(), 29u);
    // Four characters of three UTF-8 bytes each, written as escapes so that the source stays
    // ASCII.
    EXPECT_TRUE(info["CFBundleDisplayName"].sameAs(Value("\xE5\xA4\xA9\xE7\xBF\xBC\xE9\x98\x85\xE8\xAF\xBB")));
    EXPECT_TRUE(info["CFBundleIdentifier"].sameAs(Value("cn.189read.tianyishujia")));
    EXPECT_TRUE(info["UIDeviceFamily"].sameAs(Value(Array{Value(1)})));
    EXPECT_TRUE(info["LSRequiresIPhoneOS"].sameAs(Value(true)));
    EXPECT_TRUE(info["UIFileSharingEnabled"].sameAs(Value(false)));

    EXPECT_EQ(readVector("iterm2-preferences-xml.plist").count(), 29u);

    Value date = readVector("keyed-archive-date-xml.plist");
    // UIDs are indexes into $objects: root is 1, the dictionary with NS.time, whose $class is 2,
    // the dictionary naming NSDate. Index 0 holds "$null". Key order and number types matter here
    // too, hence 1210536312.0 as a double.
    Value expected(Dictionary{
        {"$archiver", "NSKeyedArchiver"},
        {"$objects", Value(Array{Value("$null"), Value(Dictionary{{"$class", Value(Uid{2})}, {"NS.time", 1210536312.0}}),
                                 Value(Dictionary{{"$classes", Value(Array{Value("NSDate"), Value("NSObject")})},
                                                  {"$classname", "NSDate"}})})},
        {"$top", Value(Dictionary{{"root", Value(Uid{1})}})},
        {"$version", 100000}});
    EXPECT_TRUE(date.sameAs(expected));
    // The XML twin of a binary archive from the same run: both readers agree, UIDs included.
    Value primitives = readVector("keyed-archive-primitives-xml.plist");
    auto binaryTwin = PropertyList::readFile(test::dataPath("vectors/keyed-archive/inline-primitives-generic-keys.archive"));
    ASSERT_TRUE(binaryTwin.ok()) << binaryTwin.error().description;
    EXPECT_TRUE(primitives == *binaryTwin);
    EXPECT_TRUE(primitives["$top"]["$0"].sameAs(Value(Uid{1})));
}

TEST(PropertyListVectors, EveryFixturePropertyListReads) {
    // Counted so that an emptied fixture folder fails the test: with no files the loop would check
    // nothing and pass.
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::dataPath("fixtures/bundles"))) {
        if (entry.path().extension() != ".plist") continue;
        auto value = PropertyList::readFile(entry.path());
        EXPECT_TRUE(value.ok()) << entry.path() << ": " << (value ? "" : value.error().description);
        if (value) {
            // Binary only, because that form can be compared with the value directly, without the
            // reduction XML needs.
            EXPECT_TRUE(throughForm(*value, PropertyListFormat::Binary).sameAs(*value)) << entry.path();
        }
        ++count;
    }
    EXPECT_GT(count, 30u);
}

TEST(PropertyList, ReadFileNamesThePathInItsErrors) {
    test::TemporaryFolder folder;
    auto missing = PropertyList::readFile(folder / "missing.plist");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().description.find("missing.plist"), std::string::npos);
    // A key with no value after it: the XML tags are balanced, but the dictionary is incomplete,
    // so the failure must come from the property list rules.
    test::writeText(folder / "broken.plist", "<plist><dict><key>k</key></dict></plist>");
    auto broken = PropertyList::readFile(folder / "broken.plist");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.error().code, kPropertyListReadCorruptError);
    EXPECT_NE(broken.error().description.find("broken.plist"), std::string::npos);
    // Empty input is an error, not an empty value.
    EXPECT_FALSE(PropertyList::read(Bytes{}).ok());
}

}  // namespace
}  // namespace ovp
