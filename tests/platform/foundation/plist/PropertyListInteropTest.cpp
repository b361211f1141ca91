// Interoperation with Python's plistlib, an independent reader and writer of both forms:
// plistlib reads what our writers make (and writes it back for us to read), and we read
// what plistlib writes. Skipped when no python3 is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// Exchanges property lists with plistlib through files in a temporary folder, running a Python
// script as a child process. The first test builds a Value, writes it, has the script convert it
// and reads the result back; the second has the script write a known tree and reads that. The
// interpreter is the first candidate that can import plistlib, and an empty name means none was
// found, which makes the fixture skip. Steps depend on each other, since each read needs the file
// that the script run before it produced.
std::string python() {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
        std::string probe = std::string(candidate) + " -c 'import plistlib' >/dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return candidate;
    }
    return "";
}

std::string script() { return std::string(OVP_SOURCE_DIR) + "/tests/platform/foundation/plist/plist_interop.py"; }

// The script path goes in single quotes so that the shell keeps it as one word; arguments pass
// through as given, so callers quote their own paths. A missing interpreter and a failing script
// both give a non-zero status, hence false.
bool run(const std::string& interpreter, const std::string& arguments) {
    std::string command = interpreter + " '" + script() + "' " + arguments;
    return std::system(command.c_str()) == 0;
}

// The result serves both as the script's form argument and as a file extension. Any format but
// Xml, OpenStep included, comes out as "binary".
const char* formName(PropertyListFormat format) { return format == PropertyListFormat::Xml ? "xml" : "binary"; }

// Keys in sorted order at every level, so that the XML writer's sorting changes nothing.
Value sampleTree(bool withUid) {
    // Bytes 0 to 249. A length above 14 doesn't fit in a binary object's marker byte, so the
    // length is written separately.
    Bytes blob(250);
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i);
    Dictionary nested{{"empty", Value(Dictionary{})}, {"list", Value(Array{Value(Array{}), Value("x"), Value(false)})}};
    // "uid" sorts after "empty" and "list", so adding it last keeps the keys in order.
    if (withUid) nested.set("uid", Value(Uid{5}));
    // Integers sit on the edges of storage sizes: 255 and 256 part one byte from two, and
    // 9223372036854775852 is 45 above the int64_t maximum, so it needs uint64_t. Dates are whole
    // seconds because XML keeps no fractions, and the negative one falls before the 2001 reference
    // date.
    return Value(Dictionary{
        {"ascii", "plain text"},
        {"blob", Value(blob)},
        {"date", Value(Date{120479613})},
        {"early", Value(Date{-619446474})},
        {"empty", ""},
        {"emptyData", Value(Bytes{})},
        {"integers", Value(Array{Value(0), Value(255), Value(256), Value(-1), Value(int64_t{-80000000000}),
                                 Value(std::numeric_limits<int64_t>::max()), Value(std::numeric_limits<int64_t>::min()),
                                 Value(uint64_t{9223372036854775852u}), Value(uint64_t{18446744073709551615u})})},
        {"nested", Value(nested)},
        {"reals", Value(Array{Value(0.5), Value(0.1), Value(-2.5e-10), Value(1e300),
                              Value(std::numeric_limits<double>::infinity())})},
        {"truth", true},
        {"unicode", "M\xC3\xA4ssig \xE5\xA4\xA9 \xF0\x9F\x98\x80"},
        {"\xC3\x85" "benraa", "non-ASCII key"},
    });
}

// GoogleTest makes a new fixture object for each test, so the interpreter is looked up again and
// no files are shared between tests.
class PropertyListInterop : public ::testing::Test {
protected:
    void SetUp() override {
        interpreter_ = python();
        if (interpreter_.empty()) GTEST_SKIP() << "python3 with plistlib is not installed";
    }
    std::string interpreter_;
    test::TemporaryFolder folder_;
};

TEST_F(PropertyListInterop, PlistlibReadsWhatWeWriteInBothForms) {
    for (auto ours : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        // plistlib cannot write UIDs as XML, so they go through the binary form only.
        Value tree = sampleTree(ours == PropertyListFormat::Binary);
        auto bytes = PropertyList::write(tree, ours);
        ASSERT_TRUE(bytes.ok());
        auto input = folder_ / (std::string("ours.") + formName(ours));
        test::writeBytes(input, *bytes);
        for (auto theirs : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
            if (ours == PropertyListFormat::Binary && theirs == PropertyListFormat::Xml) continue;  // the UID
            auto output = folder_ / (std::string("theirs-from-") + formName(ours) + "." + formName(theirs));
            ASSERT_TRUE(run(interpreter_, "convert '" + input.string() + "' '" + output.string() + "' " + formName(theirs)))
                << "plistlib could not read our " << formName(ours) << " file";
            // Starts as a form that neither side writes, so a match below shows that readFile set
            // it.
            PropertyListFormat detected = PropertyListFormat::OpenStep;
            auto back = PropertyList::readFile(output, &detected);
            ASSERT_TRUE(back.ok()) << back.error().description;
            EXPECT_EQ(detected, theirs);
            EXPECT_TRUE(back->sameAs(tree)) << formName(ours) << " -> plistlib " << formName(theirs);
        }
    }
}

TEST_F(PropertyListInterop, WeReadWhatPlistlibWrites) {
    Bytes data;
    // 512 bytes, each value twice. The counter is an int because a uint8_t would wrap from 255 to
    // 0 and never end the loop.
    for (int copy = 0; copy < 2; ++copy)
        for (int i = 0; i < 256; ++i) data.push_back(static_cast<uint8_t>(i));
    // Must equal, key order included, the tree the script writes for "sample", so change the two
    // together.
    Value expected(Dictionary{
        {"aBool", true},
        {"aDate", Value(Date{120479613})},
        {"aDict", Value(Dictionary{{"again", "twice"}, {"nested", Value(Array{Value(1), Value(2), Value("three")})},
                                   {"shared", "twice"}})},
        {"aFloat", 0.1},
        {"aHugeInt", Value(uint64_t{18446744073709551615u})},
        {"aList", Value(Array{Value(false), Value(-5), Value(std::numeric_limits<int64_t>::max()),
                              Value(std::numeric_limits<int64_t>::min()), Value(Bytes{0, 1, 2}), Value(Array{}),
                              Value(Dictionary{})})},
        {"aString", "Caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"data", Value(data)},
        {"empty", ""},
        {"negative", Value(int64_t{-80000000000})},
    });
    for (auto form : {PropertyListFormat::Binary, PropertyListFormat::Xml}) {
        auto path = folder_ / (std::string("sample.") + formName(form));
        ASSERT_TRUE(run(interpreter_, "sample '" + path.string() + "' " + formName(form)));
        PropertyListFormat detected = PropertyListFormat::OpenStep;
        auto value = PropertyList::readFile(path, &detected);
        ASSERT_TRUE(value.ok()) << value.error().description;
        EXPECT_EQ(detected, form);
        EXPECT_TRUE(value->sameAs(expected)) << formName(form);
    }
}

}  // namespace
}  // namespace ovp
