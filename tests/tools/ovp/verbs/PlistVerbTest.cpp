// `ovp plist convert` and `ovp plist show`, run as the built command: conversions through
// files and pipes, the listing, and failures that print one line naming the file, exit
// non-zero and leave no output behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
// This text is pasted into each shell line without quoted(), so it must already be in a form the
// shell can run.
const std::string& ovp = test::ovpCommand();

std::filesystem::path vector(const std::string& name) { return test::dataPath("vectors/plist/" + name); }

// Failure is recorded with EXPECT because gtest's ASSERT macros cannot be used in a function that
// returns a value. The caller then goes on with an empty Value, so one unreadable file may show up
// as further mismatches below it. When format is given, readFile reports there which form it
// found.
Value readValue(const std::filesystem::path& path, PropertyListFormat* format = nullptr) {
    auto value = PropertyList::readFile(path, format);
    EXPECT_TRUE(value.ok()) << path << ": " << (value ? "" : value.error().description);
    return value ? *value : Value();
}

// Paths with shell metacharacters (an apostrophe, spaces, "$") reach the command unchanged.
TEST(PlistVerb, PathsWithQuotesAndSpacesReachTheCommand) {
    test::TemporaryFolder folder;
    // If the quoting let the shell expand $HOME or split at a space, the output would land under
    // another name, and the check for this literal name would fail.
    auto output = folder / "it's a $HOME \"copy\".xml";
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(vector("xcode-compiled-info.plist")) + " --to xml -o " +
                    quoted(output)),
              0);
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST(PlistVerb, ConvertsThroughFilesAndPipes) {
    test::TemporaryFolder folder;
    auto input = vector("xcode-compiled-info.plist");
    Value original = readValue(input);

    ASSERT_EQ(shell(ovp + " plist convert " + quoted(input) + " --to xml -o " + quoted(folder / "info.xml")), 0);
    // Starting from Binary means the Xml check below can pass only if readFile really sets the
    // format.
    PropertyListFormat format = PropertyListFormat::Binary;
    Value xml = readValue(folder / "info.xml", &format);
    EXPECT_EQ(format, PropertyListFormat::Xml);
    // The expected bytes come from the library called in this process, so the command is held to
    // exactly what PropertyList::write gives, both through -o and through a pipe.
    auto expected = PropertyList::write(original, PropertyListFormat::Xml);
    ASSERT_TRUE(expected.ok());
    EXPECT_TRUE(test::readBytes(folder / "info.xml") == *expected);
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(input) + " --to xml > " + quoted(folder / "piped.xml")), 0);
    EXPECT_TRUE(test::readBytes(folder / "piped.xml") == *expected);

    // XML from standard input to binary on standard output ("-o -" and no -o alike).
    ASSERT_EQ(shell(ovp + " plist convert - --to binary < " + quoted(folder / "info.xml") + " > " +
                    quoted(folder / "piped.plist")),
              0);
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(folder / "info.xml") + " --to binary -o - > " +
                    quoted(folder / "dash.plist")),
              0);
    // By now the value has gone from the input to XML and on to binary, so it is compared both
    // with the XML step and with what was first read.
    for (const char* name : {"piped.plist", "dash.plist"}) {
        Value binary = readValue(folder / name, &format);
        EXPECT_EQ(format, PropertyListFormat::Binary) << name;
        EXPECT_TRUE(binary.sameAs(xml)) << name;
        EXPECT_TRUE(binary == original) << name;
    }

    // Old-style text in, XML out; an existing output is replaced.
    auto entry = test::dataPath("fixtures/bundles/06-panoenabler/Preferences/entry.plist");
    // info.xml still holds the first conversion and was the input of the binary ones above, so
    // this step has to come after them. If the old contents survived, the comparison with entry
    // would fail.
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(entry) + " --to xml -o " + quoted(folder / "info.xml")), 0);
    EXPECT_TRUE(readValue(folder / "info.xml").sameAs(readValue(entry)));
}

TEST(PlistVerb, ShowsAReadableListing) {
    test::TemporaryFolder folder;
    ASSERT_EQ(shell(ovp + " plist show " + quoted(vector("foundation-serialization-binary.plist")) + " > " +
                    quoted(folder / "listing")),
              0);
    std::string listing = test::readText(folder / "listing");
    // Each fragment is searched for on its own, so their order is not checked, but the leading
    // spaces pin two per nesting level. 9223372036854775852 is 2^63 + 44, too large for a signed
    // 64-bit integer, and must not come out negative. The last literal is split after \x85 because
    // the hex escape would otherwise swallow the "be" of "benraa".
    for (const char* line : {"{\n", "  \"aBigInt2\" => 9223372036854775852\n", "  \"aDate\" => 2004-10-26 10:33:33 +0000\n",
                             "  \"aDict\" => {\n", "    \"aTrueValue\" => true\n", "      \"c\" => [\n",
                             "        2 => \"text\"\n", "  \"aFloat\" => 0.5\n",
                             "  \"someData\" => {length = 13, bytes = 0x3c62696e6172792067756e6b3e}\n",
                             "  \"anEmptyList\" => [\n  ]\n", "  \"\xC3\x85" "benraa\" => \"That was a unicode key.\"\n"})
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    EXPECT_EQ(listing.back(), '\n');

    // Here "-" makes show read standard input, and an archive's object reference must be listed as
    // a UID with its number.
    ASSERT_EQ(shell(ovp + " plist show - < " + quoted(vector("keyed-archive-date-xml.plist")) + " > " +
                    quoted(folder / "archive")),
              0);
    EXPECT_NE(test::readText(folder / "archive").find("\"root\" => <CFKeyedArchiverUID>{value = 1}"), std::string::npos);
}

TEST(PlistVerb, FailuresPrintOneLineAndWriteNothing) {
    test::TemporaryFolder folder;
    // The dictionary has a key with no value, which makes the file corrupt although its tags are
    // balanced.
    test::writeText(folder / "broken.plist", "<plist><dict><key>k</key></dict></plist>");
    test::writeText(folder / "kept.plist", "old output");
    test::writeText(folder / "broken.bplist", "bplist00 and no objects or trailer to speak of");
    // The explicit length 3 keeps the NUL and the "b"; without it the string would end after "a".
    // Binary form can hold such a string, which the next line asserts, so the failure tested later
    // belongs to the conversion to XML.
    auto unwritable = PropertyList::write(Value(std::string("a\0b", 3)), PropertyListFormat::Binary);
    ASSERT_TRUE(unwritable.ok());
    test::writeBytes(folder / "nul.bplist", *unwritable);
    auto good = vector("keyed-archive-date-xml.plist");
    struct Case {
        const char* name;
        std::string arguments;
        // Text that standard error must contain. Paths stand here without quoted(), since the
        // message is not shell text.
        std::string mentions;
        // Empty turns the output checks off, as for show, which is given no output file. For
        // "no/such/out" it is "no", the topmost missing folder, so the check also proves that the
        // command creates no parent folders.
        std::string output;  // a file in the folder that must stay as it was
    };
    const Case cases[] = {
        {"missing input", "convert " + quoted(folder / "none.plist") + " --to xml -o " + quoted(folder / "new1"),
         (folder / "none.plist").string(), "new1"},
        {"corrupt input", "convert " + quoted(folder / "broken.plist") + " --to binary -o " + quoted(folder / "kept.plist"),
         (folder / "broken.plist").string(), "kept.plist"},
        {"corrupt binary input to XML",
         "convert " + quoted(folder / "broken.bplist") + " --to xml -o " + quoted(folder / "kept.plist"),
         (folder / "broken.bplist").string() + ": binary property list: ", "kept.plist"},
        {"binary input that XML cannot carry", "convert " + quoted(folder / "nul.bplist") + " --to xml -o " + quoted(folder / "new4"),
         "cannot convert: XML property list: string holds U+0000", "new4"},
        {"corrupt standard input", "convert - --to xml -o " + quoted(folder / "new2") + " < " + quoted(folder / "broken.plist"),
         "standard input", "new2"},
        {"output folder missing", "convert " + quoted(good) + " --to xml -o " + quoted(folder / "no/such/out"),
         (folder / "no/such/out").string(), "no"},
        {"show a corrupt file", "show " + quoted(folder / "broken.plist"), (folder / "broken.plist").string(), ""},
        {"unknown form", "convert " + quoted(good) + " --to json -o " + quoted(folder / "new3"), "json", "new3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path output = folder / c.output;
        // The test for empty comes first because folder / "" names the folder itself, which exists
        // and would then be read as a file.
        bool existed = !c.output.empty() && std::filesystem::exists(output);
        std::string before = existed ? test::readText(output) : "";
        // The redirection truncates err on each pass, so the text read below belongs to this case
        // alone.
        int status = shell(ovp + " plist " + c.arguments + " 2> " + quoted(folder / "err") + " > /dev/null");
        EXPECT_NE(status, 0);
        std::string error = test::readText(folder / "err");
        if (std::string(c.name) != "unknown form") {  // CLI11 adds its --help hint
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        }
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        if (!c.output.empty()) {
            // For example, "new1" did not exist before and must still be missing, while
            // "kept.plist" existed and must still read "old output".
            EXPECT_EQ(std::filesystem::exists(output), existed);
            if (existed) {
                EXPECT_EQ(test::readText(output), before);
            }
        }
    }
    // This sweep catches leftovers under names no case mentions, such as a temporary file. Only
    // the four inputs and err may remain, so an input added to this test must be added here too.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "broken.plist" || name == "kept.plist" || name == "broken.bplist" || name == "nul.bplist" ||
                    name == "err")
            << name;
    }
}

// Standard output cannot be taken back, so it gets the whole result or nothing: a value the
// form cannot carry that comes after much text (past what is held in memory, too) leaves it
// empty, in every way the text is made; a write that fails (a full disk, a reader gone) is one
// line and a non-zero status.
TEST(PlistVerb, StandardOutputGetsTheWholeResultOrNothing) {
    test::TemporaryFolder folder;
    // 12 << 20 is 12,582,912 bytes.
    const std::string big(12 << 20, 'x');  // more than the output held in memory
    Dictionary late{{"a", Value(big)}, {"b", Value(std::string("y\0z", 3))}};
    test::writeBytes(folder / "late.bplist", *PropertyList::write(Value(late), PropertyListFormat::Binary));
    // The doubled backslash puts \U0000 in the file as an escape for the text parser to turn into
    // a NUL. The same bad value thus reaches the XML writer from old-style text as well as from
    // binary.
    test::writeText(folder / "late.txt", "{ a = \"" + big + "\"; b = \"y\\U0000z\"; }");
    Dictionary whole{{"a", Value(big)}, {"b", Value("z")}};
    test::writeBytes(folder / "whole.bplist", *PropertyList::write(Value(whole), PropertyListFormat::Binary));
    const std::string err = " 2> " + quoted(folder / "err");
    // Reads whatever err holds now, so call it straight after the command whose message it checks.
    auto oneLine = [&](const std::string& part) {
        const std::string error = test::readText(folder / "err");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(part), std::string::npos) << error;
    };
    for (const char* input : {"late.bplist", "late.txt"}) {
        SCOPED_TRACE(input);
        EXPECT_NE(shell(ovp + " plist convert " + quoted(folder / input) + " --to xml > " + quoted(folder / "out") + err), 0);
        // The shell creates or empties "out" before the command starts, so success shows as a size
        // of zero and not as a missing file.
        EXPECT_EQ(std::filesystem::file_size(folder / "out"), 0u);
        oneLine("cannot convert: XML property list: string holds U+0000");
    }
    // A result past the memory part arrives whole, as -o writes it.
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(folder / "whole.bplist") + " --to xml > " + quoted(folder / "out")), 0);
    ASSERT_EQ(shell(ovp + " plist convert " + quoted(folder / "whole.bplist") + " --to xml -o " + quoted(folder / "file")), 0);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of bytes, as EXPECT_EQ
    // could.
    EXPECT_TRUE(test::readBytes(folder / "out") == test::readBytes(folder / "file"));

    // One large result and two from a small archive. Small output can sit in a buffer until the
    // end, so the command must also notice an error at its last flush.
    for (const std::string& arguments : {"convert " + quoted(folder / "whole.bplist") + " --to xml",
                                         "convert " + quoted(vector("keyed-archive-date-xml.plist")) + " --to binary",
                                         "show " + quoted(vector("keyed-archive-date-xml.plist"))}) {
        SCOPED_TRACE(arguments);
        // On Linux, writes to /dev/full fail with "No space left on device", which stands in for a
        // full disk.
        EXPECT_NE(shell(ovp + " plist " + arguments + " > /dev/full" + err), 0);
        oneLine("cannot write to standard output: No space left on device");
    }
    // A reader that goes away after one byte.
    ASSERT_EQ(shell("(" + ovp + " plist convert " + quoted(folder / "whole.bplist") + " --to xml" + err +
                    "; echo $? > " + quoted(folder / "status") + ") | head -c 1 > /dev/null"),
              0);
    // The pipeline's own status is that of head, so the subshell saves the command's status in
    // this file. The result of over 12 MB is far more than a pipe normally holds, so the command
    // is still writing when head leaves.
    EXPECT_NE(test::readText(folder / "status"), "0\n");
    // This message can appear only if the command outlives SIGPIPE, whose default action would end
    // it silently.
    oneLine("cannot write to standard output: Broken pipe");
}

}  // namespace
}  // namespace ovp
