// `ovp archive decode` / `encode` through the built binary: Apple's archives print as XML,
// encoded dictionaries read back, pipes work, and failures print one line and write nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
// The tests run the command through a shell, as a user would, and judge it by its exit status, its
// two output streams and the files it leaves. Inputs are written to a temporary folder with the
// library's own property list writer, and results are read back with the library and compared as
// values. Success is covered in both directions, with files and with pipes, and failures by a
// table of bad inputs.
const std::string& ovp = test::ovpCommand();

TEST(ArchiveVerb, DecodesAppleArchivesToXml) {
    test::TemporaryFolder folder;
    const std::filesystem::path archive = test::dataPath("vectors/keyed-archive/mutable-dictionary-of-strings.archive");
    ASSERT_EQ(shell(ovp + " archive decode " + quoted(archive) + " > " + quoted(folder / "out.plist")), 0);
    PropertyListFormat format{};
    // read() also reports the format it found, which shows that the output is XML and not merely
    // some readable property list.
    auto value = PropertyList::read(test::readBytes(folder / "out.plist"), &format);
    ASSERT_TRUE(value) << value.error().description;
    EXPECT_EQ(format, PropertyListFormat::Xml);
    // The XML writer sorts keys, so the order is not compared.
    EXPECT_TRUE(*value == Value(Dictionary{{"key1", Value("obj1")}, {"key3", Value("obj3")}, {"key2", Value("obj2")}}));
}

TEST(ArchiveVerb, EncodesADictionaryThatReadsBack) {
    test::TemporaryFolder folder;
    // The value mixes text, bytes and a nested array, so the round trip covers more than flat
    // strings.
    Value root(Dictionary{{"name", Value("Backup 1")}, {"plist", Value(Bytes{1, 2, 3})}, {"list", Value(Array{Value(true)})}});
    test::writeBytes(folder / "in.plist", *PropertyList::write(root, PropertyListFormat::Xml));
    ASSERT_EQ(shell(ovp + " archive encode " + quoted(folder / "in.plist") + " -o " + quoted(folder / "out.archive")), 0);
    auto decoded = KeyedUnarchiver::unarchiveObjectWithData(test::readBytes(folder / "out.archive"));
    ASSERT_TRUE(decoded) << decoded.error().description;
    EXPECT_TRUE(*decoded == root);

    // Through pipes: encode to standard output, decode from standard input.
    ASSERT_EQ(shell(ovp + " archive encode - < " + quoted(folder / "in.plist") + " | " + ovp + " archive decode - > " +
                    quoted(folder / "round.plist")),
              0);
    // A pipeline's exit status is that of its last command, here the decode. Comparing the result
    // with the starting value is what shows that the encode half worked too.
    auto round = PropertyList::read(test::readBytes(folder / "round.plist"));
    ASSERT_TRUE(round);
    EXPECT_TRUE(*round == root);
}

// Each case has its own way to fail, and the error must name the file or the reason, so that a
// case cannot pass on an unrelated error.
TEST(ArchiveVerb, FailuresPrintOneLineAndWriteNothing) {
    test::TemporaryFolder folder;
    test::writeText(folder / "text", "not a property list");
    test::writeBytes(folder / "array.plist", *PropertyList::write(Value(Array{Value(1)}), PropertyListFormat::Binary));
    // An empty dictionary is a valid property list but no keyed archive, so decoding it must fail
    // after the parsing has succeeded.
    test::writeBytes(folder / "plain.plist", *PropertyList::write(Value(Dictionary{}), PropertyListFormat::Binary));
    // The failing encode cases name this existing file as their output. Its old text must survive,
    // so the command may not empty the file before it knows that the input is good.
    test::writeText(folder / "kept", "old output");
    struct Case { const char* name; std::string arguments; std::string mentions; };
    const Case cases[] = {
        {"missing file", "decode " + quoted(folder / "none"), (folder / "none").string()},
        {"not a property list", "decode " + quoted(folder / "text"), (folder / "text").string()},
        {"plain property list", "decode " + quoted(folder / "plain.plist"), "not a keyed archive"},
        {"encode non-dictionary", "encode " + quoted(folder / "array.plist") + " -o " + quoted(folder / "kept"),
         "not a dictionary"},
        {"encode unreadable", "encode " + quoted(folder / "text") + " -o " + quoted(folder / "kept"),
         (folder / "text").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int status = shell(ovp + " archive " + c.arguments + " > " + quoted(folder / "out") + " 2> " + quoted(folder / "err"));
        EXPECT_NE(status, 0);
        std::string error = test::readText(folder / "err");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The shell creates "out" before the command starts and empties it for each case, so the
        // file exists even on failure, and any text in it came from this run.
        EXPECT_EQ(test::readText(folder / "out"), "");
        EXPECT_EQ(test::readText(folder / "kept"), "old output");
    }
}

}  // namespace
}  // namespace ovp
