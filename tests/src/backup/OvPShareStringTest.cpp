// The share string: making one from a backup on disk, and reading one step by step with
// every outcome (silent ones, and the "Invalid Backup" alert for another tweak's backup).
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/media/image/ImageCodec.h"
#include "src/backup/OvPShareString.h"
#include "src/util/NSDataCompression.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/ExpandingStreams.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

// The identity that sampleBundle carries and most readings compare with. The directory in the disk
// test and the near misses in the other-tweak test spell it out again, so they change together.
constexpr const char* kTweak = "com.example.tweak";

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Tests call this again to get the expected bytes instead of keeping the first result, so writing
// the same dictionary twice has to give the same bytes.
Bytes preferenceFile() {
    return *PropertyList::write(Value(Dictionary{{"enabled", Value(true)}, {"speed", Value(0.5)}}),
                                PropertyListFormat::Binary);
}

// The image is left unset; tests that need one add it to their copy.
OvPBackupBundle sampleBundle() {
    OvPBackupBundle bundle;
    bundle.name = "Backup 1";
    bundle.bundle = kTweak;
    bundle.plist = preferenceFile();
    return bundle;
}

// A share string around any root value, as a foreign or damaged sender could make it.
std::string shareStringOf(const Value& root) {
    // Archive, compress, then Base64: reading undoes these steps in the opposite order. Building
    // it by hand lets a test send roots and entry types that encode, which takes a bundle, would
    // not produce.
    Bytes archive = *KeyedArchiver::archivedDataWithRootObject(root);
    return Base64::encode(*NSDataCompression::compressedDataUsingAlgorithm(archive, CompressionTypeLZFSE));
}

// Leaves out the archiver, so the first two steps of a reading succeed and the content is what
// fails.
std::string shareStringOfBytes(const Bytes& bytes) {
    return Base64::encode(*NSDataCompression::compressedDataUsingAlgorithm(bytes, CompressionTypeLZFSE));
}

// 24 by 16 pixels of four bytes make 1536 bytes. The values wrap at 256, so index 37 gives 259,
// stored as 3. Width and height differ, which lets the width check notice if they are swapped.
RgbaImage picture() {
    RgbaImage image{24, 16, Bytes(24 * 16 * 4)};
    for (size_t index = 0; index < image.pixels.size(); ++index) image.pixels[index] = static_cast<uint8_t>(index * 7);
    return image;
}

// Gives each test a device root in a temporary folder, so that device paths used by the code end
// up there and not on the real file system.
class OvPShareStringTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(root_.path()); }

    // Writes a file at a device path.
    void put(const std::string& devicePath, const Bytes& bytes) {
        auto host = DeviceRoot::hostPath(devicePath);
        // ASSERT works only in a function that returns void, and it leaves `put` alone: the
        // calling test goes on.
        ASSERT_TRUE(host);
        std::filesystem::create_directories(host->parent_path());
        test::writeBytes(*host, bytes);
    }

    // A member, so the folder lasts as long as the test that has its path set as device root.
    test::TemporaryFolder root_;
};

// Checks the path in stages: the text, the archive inside it, and then the full reading. A failure
// shows which layer changed.
TEST_F(OvPShareStringTest, RoundTripsByteIdenticalWithoutPicture) {
    auto text = OvPShareString::encode(sampleBundle());
    ASSERT_TRUE(text);
    // The reader refuses text with line breaks or spaces, so the encoder must not wrap its Base64.
    EXPECT_EQ(text->find_first_of("\r\n "), std::string::npos);

    // The archive holds the bundle dictionary with exactly three entries.
    auto archive = OvPShareString::archiveInShareString(*text);
    ASSERT_TRUE(archive);
    auto root = KeyedUnarchiver::unarchiveObjectWithData(*archive);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->count(), 3u);
    // A missing picture has no entry at all. It is not stored as an empty placeholder, which would
    // have made the count four.
    EXPECT_TRUE((*root)["image"].isNull());

    OvPShareStringReading reading = OvPShareString::read(text, kTweak);
    ASSERT_TRUE(reading.accepted());
    EXPECT_FALSE(reading.alert);
    EXPECT_EQ(reading.backup->name, "Backup 1");
    EXPECT_EQ(reading.backup->bundle, kTweak);
    EXPECT_TRUE(reading.backup->plist == preferenceFile());
    EXPECT_FALSE(reading.backup->image);
}

// Encoding starts from the files on disk. The picture beside the .plist is optional, and one that
// cannot be decoded costs only the picture, not the share string.
TEST_F(OvPShareStringTest, EncodesTheBackupOnDiskWithItsPictureAsJpeg) {
    const std::string directory = "/var/mobile/Library/Preferences/OvPreferences/Backups/com.example.tweak";
    put(directory + "/Backup 1.plist", preferenceFile());
    put(directory + "/Backup 1.png", *ImageCodec::encodePng(picture()));
    // A picture that came in a share string is JPEG under the ".png" name.
    put(directory + "/Received.plist", preferenceFile());
    // The extension says PNG but the bytes are JPEG, so the picture has to be recognised by its
    // content.
    put(directory + "/Received.png", *ImageCodec::encodeJpeg(picture(), 1.0));
    // A picture that does not load leaves the image out.
    put(directory + "/Broken.plist", preferenceFile());
    put(directory + "/Broken.png", bytesOf("not a picture"));

    struct Case { const char* name; bool hasPicture; };
    for (const Case& c : {Case{"Backup 1", true}, Case{"Received", true}, Case{"Broken", false}}) {
        auto text = OvPShareString::encodedStringForBackup(directory + "/" + c.name + ".plist", c.name, kTweak);
        ASSERT_TRUE(text) << c.name;
        OvPShareStringReading reading = OvPShareString::read(text, kTweak);
        ASSERT_TRUE(reading.accepted()) << c.name;
        EXPECT_EQ(reading.backup->name, c.name);
        EXPECT_TRUE(reading.backup->plist == preferenceFile());
        // An ASSERT, because the lines below read the picture and must not run when it is absent.
        ASSERT_EQ(reading.backup->image.has_value(), c.hasPicture) << c.name;
        if (c.hasPicture) {
            EXPECT_EQ(ImageCodec::detectFormat(*reading.backup->image), ImageFormat::Jpeg);
            auto decoded = ImageCodec::decode(*reading.backup->image);
            ASSERT_TRUE(decoded);
            // Size is compared and pixels are not, since JPEG does not keep them exactly.
            EXPECT_EQ(decoded->width, 24u);
        }
    }
    // No ".plist": no share string. The ".plist" path is used through the device root.
    EXPECT_FALSE(OvPShareString::encodedStringForBackup(directory + "/Gone.plist", "Gone", kTweak));
    // A path that climbs above the device root gives no share string, just like a missing file.
    EXPECT_FALSE(OvPShareString::encodedStringForBackup("/../outside.plist", "x", kTweak));
}

// "Ignored" is meant for the whole text: a line break is not skipped over, it makes the reading
// end as NotBase64 without an alert.
TEST_F(OvPShareStringTest, ALineBreakAnywhereIsIgnored) {
    std::string text = *OvPShareString::encode(sampleBundle());
    // The end position is included, so a break after the last character, as copied text often has,
    // is refused like one in the middle.
    for (size_t position = 0; position <= text.size(); ++position) {
        for (const char* lineBreak : {"\n", "\r\n"}) {
            // Starts from a fresh copy each time, so exactly one break is tested at a time.
            std::string broken = text;
            broken.insert(position, lineBreak);
            OvPShareStringReading reading = OvPShareString::read(broken, kTweak);
            ASSERT_EQ(reading.outcome, OvPShareStringOutcome::NotBase64) << position;
            ASSERT_TRUE(reading.ignored());
        }
    }
}

// The identity has to match exactly: a capital letter or a trailing space already makes it a
// different tweak.
TEST_F(OvPShareStringTest, AnotherTweaksBackupShowsInvalidBackup) {
    auto text = OvPShareString::encode(sampleBundle());
    for (const char* identity : {"com.example.other", "com.example.Tweak", "com.example.tweak ", ""}) {
        OvPShareStringReading reading = OvPShareString::read(text, identity);
        EXPECT_EQ(reading.outcome, OvPShareStringOutcome::OtherTweak) << identity;
        // No backup is accepted, yet the reading is not an ignored one. This is the outcome the
        // user is told about.
        EXPECT_FALSE(reading.ignored());
        ASSERT_TRUE(reading.alert);
        EXPECT_EQ(reading.alert->title, "Invalid Backup");
        EXPECT_EQ(reading.alert->message, "this backup was made for a different tweak");
        EXPECT_EQ(reading.alert->buttonTitle, "OK");
        EXPECT_EQ(reading.alert->buttonStyle, OvPAlertContent::ButtonStyle::Cancel);
    }
    // Without a tweak to compare with, any backup reads.
    EXPECT_TRUE(OvPShareString::decode(text).accepted());
}

// The cases follow the order of the steps: text, Base64, compression, size, archive, required
// entries, settings. The first step that fails decides the outcome, so each case is valid up to
// the step it is meant for.
TEST_F(OvPShareStringTest, EveryFailingStepIsSilent) {
    Bytes plist = preferenceFile();
    std::string valid = *OvPShareString::encode(sampleBundle());
    // 64 MiB is 67108864 bytes, and this is one byte more, the smallest size past the limit.
    Bytes bomb((size_t{64} << 20) + 1, 0);  // expands past the archive limit
    struct Case { const char* name; std::optional<std::string> text; OvPShareStringOutcome outcome; };
    // "ab-_" has four characters, so its length is valid and only the alphabet is wrong. The cut
    // rounds down to a multiple of four to stay valid Base64: 404 characters give 202, then 50
    // groups, then 200. It therefore fails at decompression, not one step earlier.
    const Case cases[] = {
        {"no text", std::nullopt, OvPShareStringOutcome::NoText},
        {"empty text", std::string(), OvPShareStringOutcome::NotCompressed},
        {"not Base64", std::string("not a backup!"), OvPShareStringOutcome::NotBase64},
        {"URL-safe alphabet", std::string("ab-_"), OvPShareStringOutcome::NotBase64},
        {"space inside", valid.substr(0, 8) + " " + valid.substr(8), OvPShareStringOutcome::NotBase64},
        {"Base64 of text", Base64::encode(bytesOf("hello world")), OvPShareStringOutcome::NotCompressed},
        {"cut short", valid.substr(0, valid.size() / 2 / 4 * 4), OvPShareStringOutcome::NotCompressed},
        {"too large once expanded", shareStringOfBytes(bomb), OvPShareStringOutcome::TooLarge},
        {"LZFSE of text", shareStringOfBytes(bytesOf("hello world")), OvPShareStringOutcome::NotArchive},
        {"LZFSE of a plain plist", shareStringOfBytes(plist), OvPShareStringOutcome::NotArchive},
        {"array root", shareStringOf(Value(Array{Value("name")})), OvPShareStringOutcome::NotArchive},
        {"string root", shareStringOf(Value("name")), OvPShareStringOutcome::NotArchive},
        {"empty dictionary", shareStringOf(Value(Dictionary{})), OvPShareStringOutcome::NotBackup},
        {"no bundle", shareStringOf(Value(Dictionary{{"name", Value("n")}, {"plist", Value(plist)}})),
         OvPShareStringOutcome::NotBackup},
        {"no name", shareStringOf(Value(Dictionary{{"plist", Value(plist)}, {"bundle", Value(kTweak)}})),
         OvPShareStringOutcome::NotBackup},
        {"no plist", shareStringOf(Value(Dictionary{{"name", Value("n")}, {"bundle", Value(kTweak)}})),
         OvPShareStringOutcome::NotBackup},
        {"plist as text", shareStringOf(Value(Dictionary{{"name", Value("n")}, {"plist", Value("x")}, {"bundle", Value(kTweak)}})),
         OvPShareStringOutcome::NotBackup},
        {"name as number", shareStringOf(Value(Dictionary{{"name", Value(1)}, {"plist", Value(plist)}, {"bundle", Value(kTweak)}})),
         OvPShareStringOutcome::NotBackup},
        {"settings as text", shareStringOf(Value(Dictionary{{"name", Value("n")}, {"plist", Value(bytesOf("text"))}, {"bundle", Value(kTweak)}})),
         OvPShareStringOutcome::NotSettings},
    };
    for (const auto& c : cases) {
        OvPShareStringReading reading = OvPShareString::read(c.text, kTweak);
        EXPECT_EQ(reading.outcome, c.outcome) << c.name;
        // The three checks belong together: a failing step must count as ignored, carry no alert
        // and hand out no partly filled backup.
        EXPECT_TRUE(reading.ignored()) << c.name;
        EXPECT_FALSE(reading.alert) << c.name;
        EXPECT_FALSE(reading.backup) << c.name;
    }
}

// The other entries are valid, so the bundle alone decides. Even the right identifier fails when
// it comes as bytes or inside an array: the type counts as well as the content.
TEST_F(OvPShareStringTest, ABundleThatIsNoTextIsAnotherTweaksBackup) {
    Bytes plist = preferenceFile();
    for (const Value& bundle : {Value(7), Value(bytesOf(kTweak)), Value(Array{Value(kTweak)})}) {
        auto text = shareStringOf(Value(Dictionary{{"name", Value("n")}, {"plist", Value(plist)}, {"bundle", bundle}}));
        OvPShareStringReading reading = OvPShareString::read(text, kTweak);
        EXPECT_EQ(reading.outcome, OvPShareStringOutcome::OtherTweak);
        ASSERT_TRUE(reading.alert);
        EXPECT_EQ(reading.alert->title, "Invalid Backup");
        // Without a tweak to compare with, it is simply no backup.
        EXPECT_EQ(OvPShareString::decode(text).outcome, OvPShareStringOutcome::NotBackup);
    }
}

// A received name becomes part of a path, so it must end up as a single file name. Unsuitable
// characters are replaced one by one, and names made of dots alone are refused.
TEST_F(OvPShareStringTest, ReceivedNamesBecomeSafeFileNames) {
    struct Case { const char* received; std::optional<std::string> stored; };
    // In "../../../etc/passwd" only the slashes change; the dots stay, harmless within one file
    // name. The bytes C2 85 are a single control character in UTF-8 and give one "-", not two.
    // Accented and Japanese letters pass unchanged.
    const Case cases[] = {
        {"Backup (12-18-17, 3:45:12 PM)", "Backup (12-18-17, 3:45:12 PM)"},
        {"a/b", "a-b"},
        {"../../../etc/passwd", "..-..-..-etc-passwd"},
        {"/", "-"},
        {".hidden", ".hidden"},
        {"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"},
        {"line\nbreak\ttab\x7F", "line-break-tab-"},
        {"next line \xC2\x85", "next line -"},
        {"", std::nullopt},
        {".", std::nullopt},
        {"..", std::nullopt},
        {"...", std::nullopt},
    };
    for (const auto& c : cases) {
        // The rule is checked directly first, then through a whole share string, so a reading that
        // skipped it would be noticed.
        EXPECT_EQ(OvPBackupBundle::storedNameForReceivedName(c.received), c.stored) << c.received;
        OvPBackupBundle bundle = sampleBundle();
        bundle.name = c.received;
        OvPShareStringReading reading = OvPShareString::read(OvPShareString::encode(bundle), kTweak);
        if (c.stored) {
            ASSERT_TRUE(reading.accepted()) << c.received;
            EXPECT_EQ(reading.backup->name, *c.stored);
        } else {
            EXPECT_EQ(reading.outcome, OvPShareStringOutcome::UnusableName) << c.received;
            EXPECT_TRUE(reading.ignored());
        }
    }
    // A NUL inside the name is neutralised too.
    EXPECT_EQ(OvPBackupBundle::storedNameForReceivedName(std::string_view("a\0b", 3)), "a-b");
    // The rule for names made on the device replaces "/" only.
    EXPECT_EQ(OvPBackupBundle::nameReplacingSlashes("a/b/c\n"), "a-b-c\n");
}

// A picture that is data is handed on byte for byte, without being encoded again. One of the wrong
// type is dropped and the rest accepted, unlike a name or plist of the wrong type, which rejects
// the backup.
TEST_F(OvPShareStringTest, KeepsAPictureAndIgnoresOneThatIsNoData) {
    OvPBackupBundle bundle = sampleBundle();
    bundle.image = *ImageCodec::encodeJpeg(picture(), 0.0);
    OvPShareStringReading reading = OvPShareString::read(OvPShareString::encode(bundle), kTweak);
    ASSERT_TRUE(reading.accepted());
    ASSERT_TRUE(reading.backup->image);
    EXPECT_TRUE(*reading.backup->image == *bundle.image);

    // Built by hand, because the image is text here and the bundle type holds picture bytes.
    Value foreign(Dictionary{{"name", Value("n")}, {"plist", Value(preferenceFile())}, {"bundle", Value(kTweak)},
                             {"image", Value("not bytes")}});
    reading = OvPShareString::read(shareStringOf(foreign), kTweak);
    ASSERT_TRUE(reading.accepted());
    EXPECT_FALSE(reading.backup->image);
}

// Decodes a share string of MEBIBYTES MiB of zeros in a process of its own, so that its peak
// memory can be read: exits 0 when the reading says "too large" (or, for a small one, "not
// an archive").
const test::HelperRole expandingShareStringRole("backup-expanding-share-string", [] {
    // The size comes in as a setting, so one role serves both the small baseline run and the large
    // one.
    const size_t mebibytes = std::stoul(test::helperSetting("MEBIBYTES"));
    // Only the compressed form is built as text here, so the expanded zeros have to come from the
    // decoding that is being measured.
    const std::string text = Base64::encode(test::lzfseOfZeroMebibytes(mebibytes));
    const auto outcome = OvPShareString::decode(text).outcome;
    // A size of exactly 64 is still within the limit and expects NotArchive, since zeros expand
    // but are no archive. With 1024 the reading has to stop at TooLarge before it looks at the
    // content.
    return outcome == (mebibytes > 64 ? OvPShareStringOutcome::TooLarge : OvPShareStringOutcome::NotArchive) ? 0 : 1;
});

// Runs without the fixture, as decoding text needs no device root. Two child processes are
// measured, so memory used by earlier tests does not count.
TEST(OvPShareStringLimits, AStringThatExpandsToAGibibyteStopsAtTheArchiveLimit) {
    auto peakOf = [](const char* mebibytes) {
        auto helper = test::ChildProcess::helper("backup-expanding-share-string", {{"MEBIBYTES", mebibytes}},
                                                 test::ChildProcess::environmentForMeasuringMemory());
        // Waiting comes first: the peak is final only once the child has ended. Exit code 0 also
        // confirms that the reading had the expected outcome, without which the figure would mean
        // little.
        EXPECT_EQ(helper->wait(), 0) << "the reading of " << mebibytes << " MiB was not what it should be";
        return helper->peakKilobytes() / 1024;
    };
    // One MiB stands for what the process needs anyway, so that the comparison is left with the
    // cost of expanding.
    const long baseline = peakOf("1");
    // With a baseline of 20 MiB the peak must stay below 180. That leaves room for a 64 MiB buffer
    // and the 32 MiB one it grew from, 96 together, but not for the whole gibibyte.
    const long peak = peakOf("1024");
    // The archive limit is 64 MiB (the output grows to it by doubling); decoding the whole
    // gibibyte first would take more than 1 GiB.
    EXPECT_LT(peak, baseline + 160) << "baseline " << baseline << " MiB";
    // Both figures go into the test report, so a slow rise can be seen while the test still
    // passes.
    RecordProperty("peak_mib", std::to_string(peak));
    RecordProperty("baseline_mib", std::to_string(baseline));
}

}  // namespace
}  // namespace ovp
