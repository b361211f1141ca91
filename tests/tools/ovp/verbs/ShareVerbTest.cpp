// `ovp share encode` / `decode` through the built binary: round trips with and without a
// picture, the import naming in --out, another tweak's backup refused with "Invalid Backup",
// and bad input named in one line with a non-zero exit and nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/media/image/ImageCodec.h"
#include "src/util/NSDataCompression.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
// Share strings are made in two ways: by the built command, for strings that should work, and by
// hand with lzfseBase64(), for archives the command would not produce. Either kind goes through
// decode(), which captures both output streams in files, and the tests then look at the printed
// report and at the files created under --out. The plist bytes written in SetUp are kept in
// memory, so an import can be compared byte for byte with what was shared.
const std::string& ovp = test::ovpCommand();

// Applies the two outer layers of a share string, LZFSE first and Base64 over it. The result is
// dereferenced unchecked, so the compression must succeed.
std::string lzfseBase64(const Bytes& bytes) {
    return Base64::encode(*NSDataCompression::compressedDataUsingAlgorithm(bytes, CompressionTypeLZFSE));
}

class ShareVerbTest : public ::testing::Test {
protected:
    void SetUp() override {
        plist_ = *PropertyList::write(Value(Dictionary{{"enabled", Value(true)}}), PropertyListFormat::Binary);
        test::writeBytes(folder_ / "prefs.plist", plist_);
        // An 8 by 8 picture at four bytes per pixel needs 8 * 8 * 4 = 256 bytes, all set to the
        // same value.
        test::writeBytes(folder_ / "picture.png", *ImageCodec::encodePng(RgbaImage{8, 8, Bytes(256, 90)}));
    }

    // Runs `ovp share encode` and returns the printed share string (without its line end).
    std::string encode(const std::string& arguments) {
        // Standard error is not captured here, so a message from a failed encode shows up in the
        // test log.
        int status = shell(ovp + " share encode " + arguments + " > " + quoted(folder_ / "share.txt"));
        EXPECT_EQ(status, 0) << arguments;
        std::string text = test::readText(folder_ / "share.txt");
        // Removes a single line end. The empty check comes first because back() on an empty string
        // is undefined.
        if (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

    // The arguments may hold any shell text, including an input redirection, which is how the
    // round-trip test feeds the string through standard input.
    int decode(const std::string& arguments) {
        return shell(ovp + " share decode " + arguments + " > " + quoted(folder_ / "out.txt") + " 2> " +
                     quoted(folder_ / "err.txt"));
    }

    std::string output() { return test::readText(folder_ / "out.txt"); }
    std::string error() { return test::readText(folder_ / "err.txt"); }

    test::TemporaryFolder folder_;
    Bytes plist_;
};

TEST_F(ShareVerbTest, RoundTripsWithAndWithoutPicture) {
    std::string withPicture = encode("--name 'Backup 1' --bundle com.example.tweak --plist " +
                                     quoted(folder_ / "prefs.plist") + " --image " + quoted(folder_ / "picture.png"));
    ASSERT_EQ(decode("'" + withPicture + "' --bundle com.example.tweak --out " + quoted(folder_ / "in")), 0) << error();
    EXPECT_NE(output().find("name: Backup 1\n"), std::string::npos) << output();
    EXPECT_NE(output().find("tweak: com.example.tweak\n"), std::string::npos) << output();
    // The imported preferences must be the very bytes that went in, not just an equal property
    // list.
    EXPECT_TRUE(test::readBytes(folder_ / "in/Backup 1.plist") == plist_);
    // The file is called .png after the import naming, but its contents are JPEG, although a PNG
    // was given to encode.
    EXPECT_EQ(ImageCodec::detectFormat(test::readBytes(folder_ / "in/Backup 1.png")), ImageFormat::Jpeg);

    // From standard input with its line end; a name with "/" is stored with "-"; no picture, no ".png".
    std::string plain = encode("--name a/b --bundle com.example.tweak --plist " + quoted(folder_ / "prefs.plist"));
    // A line end after the string is accepted. One inside it is refused, as
    // BadInputIsNamedInOneLine checks.
    test::writeText(folder_ / "plain.txt", plain + "\n");
    // Importing the same string twice exercises the numbering: the first round writes "a-b.plist",
    // the second finds it taken and writes "a-b (1).plist".
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(decode("--out " + quoted(folder_ / "in") + " < " + quoted(folder_ / "plain.txt")), 0) << error();
        EXPECT_NE(output().find("picture: none"), std::string::npos);
    }
    EXPECT_TRUE(test::readBytes(folder_ / "in/a-b.plist") == plist_);
    EXPECT_TRUE(test::readBytes(folder_ / "in/a-b (1).plist") == plist_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "in/a-b.png"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "in/a-b (1).png"));
}

TEST_F(ShareVerbTest, NeitherFileOfAnImportReplacesAnythingAndThePictureMustBeAnImage) {
    std::string withPicture = encode("--name Backup --bundle com.example.tweak --plist " +
                                     quoted(folder_ / "prefs.plist") + " --image " + quoted(folder_ / "picture.png"));
    // Only the picture's name is taken; "Backup.plist" is free.
    test::writeText(folder_ / "in/Backup.png", "someone else's picture");
    ASSERT_EQ(decode("'" + withPicture + "' --out " + quoted(folder_ / "in")), 0) << error();
    EXPECT_EQ(test::readText(folder_ / "in/Backup.png"), "someone else's picture");
    // The two files move to a new name together. One clash sends both to "Backup (1)", so a
    // picture and its preferences keep matching names.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "in/Backup.plist"));
    EXPECT_TRUE(test::readBytes(folder_ / "in/Backup (1).plist") == plist_);
    EXPECT_EQ(ImageCodec::detectFormat(test::readBytes(folder_ / "in/Backup (1).png")), ImageFormat::Jpeg);

    // Bytes that do not read as an image are not saved as one; the preferences still are.
    const Bytes notAnImage = {0xFF, 0xD8, 0xFF, 'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    // The archive is built by hand because encode refuses a picture file it cannot read, so it
    // could not make this string.
    Bytes archive = *KeyedArchiver::archivedDataWithRootObject(Value(Dictionary{
        {"name", Value("Odd")}, {"plist", Value(plist_)}, {"bundle", Value("com.example.tweak")},
        {"image", Value(notAnImage)}}));
    // A bad picture is not a failure: the status is still 0 and the problem is only reported on
    // standard error.
    ASSERT_EQ(decode(lzfseBase64(archive) + " --out " + quoted(folder_ / "in")), 0) << error();
    EXPECT_TRUE(test::readBytes(folder_ / "in/Odd.plist") == plist_);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "in/Odd.png"));
    EXPECT_NE(error().find("does not read as an image"), std::string::npos) << error();
    // The report must not list a file that was not written.
    EXPECT_EQ(output().find("Odd.png"), std::string::npos) << output();
}

TEST_F(ShareVerbTest, RefusesAnotherTweaksBackup) {
    std::string text = encode("--name N --bundle com.example.other --plist " + quoted(folder_ / "prefs.plist"));
    // The string itself is well formed, and the only thing wrong is that its bundle differs from
    // the one asked for.
    EXPECT_NE(decode(text + " --bundle com.example.tweak --out " + quoted(folder_ / "in")), 0);
    std::string message = error();
    EXPECT_NE(message.find("Invalid Backup: this backup was made for a different tweak"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    // Even the output folder must not appear, so the refusal has to come before any folder is
    // created.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "in"));
    // Without --bundle it reads.
    EXPECT_EQ(decode(text), 0);
    EXPECT_NE(output().find("tweak: com.example.other"), std::string::npos);
}

TEST_F(ShareVerbTest, BadInputIsNamedInOneLine) {
    // A proper keyed archive with a name and a plist but no bundle, so it passes every layer and
    // fails only on the missing field.
    Bytes noBundle = *KeyedArchiver::archivedDataWithRootObject(
        Value(Dictionary{{"name", Value("n")}, {"plist", Value(plist_)}}));
    std::string valid = encode("--name N --bundle t --plist " + quoted(folder_ / "prefs.plist"));
    struct Case { const char* name; std::string text; const char* mentions; };
    // The cases fail one layer deeper each time: Base64, LZFSE, archive, then fields. The line
    // break goes in after four characters, a whole Base64 group of three bytes, so both halves
    // would decode and only the break itself is wrong.
    const Case cases[] = {
        {"not Base64", "'not a share string'", "not Base64"},
        {"line break inside", "'" + valid.substr(0, 4) + "\n" + valid.substr(4) + "'", "not Base64"},
        {"not LZFSE", Base64::encode(Bytes{'h', 'e', 'l', 'l', 'o', '!'}), "not LZFSE"},
        {"not an archive", lzfseBase64(plist_), "not a backup"},
        {"no bundle", lzfseBase64(noBundle), "not a backup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(decode(c.text + " --out " + quoted(folder_ / "in")), 0);
        std::string message = error();
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        // All the cases share one output folder, so if any of them created it, the later ones
        // would fail as well.
        EXPECT_FALSE(std::filesystem::exists(folder_ / "in"));
    }
}

TEST_F(ShareVerbTest, EncodeNamesTheFileItCannotUse) {
    // The name ends in .png but the contents are text, so the refusal has to come from reading the
    // file.
    test::writeText(folder_ / "text.png", "not a picture");
    struct Case { std::string arguments; std::string mentions; };
    const Case cases[] = {
        {"--name N --bundle t --plist " + quoted(folder_ / "missing.plist"), (folder_ / "missing.plist").string()},
        {"--name N --bundle t --plist " + quoted(folder_ / "prefs.plist") + " --image " + quoted(folder_ / "text.png"),
         (folder_ / "text.png").string()},
    };
    for (const auto& c : cases) {
        // Runs the command itself because encode() expects success and does not capture the error
        // text.
        int status = shell(ovp + " share encode " + c.arguments + " > " + quoted(folder_ / "out.txt") + " 2> " +
                           quoted(folder_ / "err.txt"));
        EXPECT_NE(status, 0) << c.arguments;
        EXPECT_NE(error().find(c.mentions), std::string::npos) << error();
        // Nothing may reach standard output on failure, or a script capturing it would take a
        // fragment for a share string.
        EXPECT_EQ(output(), "");
    }
}

}  // namespace
}  // namespace ovp
