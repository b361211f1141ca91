// `ovp compress` / `ovp decompress`: round trips through files and pipes, and failures that
// print one line, exit non-zero and leave no output file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/ExpandingStreams.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
// Runs the built command through the shell and judges it by its exit status, the files it leaves
// and what it prints on standard error. Each test makes its inputs in its own temporary folder,
// passes them by name, redirection or pipe, and compares the bytes that come out. Good streams
// must come back whole; damaged, cut or over-limit ones must give a non-zero status and no output.
// Memory is measured in another way, by starting the program directly as a child process.
const std::string& ovp = test::ovpCommand();

TEST(CompressVerb, RoundTripsFilesAndPipesInEveryAlgorithm) {
    test::TemporaryFolder folder;
    const Bytes plain = test::sampleText(70000, 21);
    test::writeBytes(folder / "in.txt", plain);
    for (const char* algorithm : {"lz4", "lz4raw", "zlib", "lzma", "lzfse"}) {
        SCOPED_TRACE(algorithm);
        const std::string a = std::string(" -a ") + algorithm;
        ASSERT_EQ(shell(ovp + " compress" + a + " " + quoted(folder / "in.txt") + " -o " + quoted(folder / "c")), 0);
        ASSERT_EQ(shell(ovp + " decompress" + a + " " + quoted(folder / "c") + " -o " + quoted(folder / "out.txt")), 0);
        EXPECT_TRUE(test::readBytes(folder / "out.txt") == plain);

        // Compress is given no input name and decompress a single dash: both read standard input,
        // and without -o both write to standard output. By default a pipeline's status is that of
        // its last command, so a failing compress shows up through decompress or the comparison
        // below.
        ASSERT_EQ(shell(ovp + " compress" + a + " < " + quoted(folder / "in.txt") + " | " + ovp + " decompress" + a +
                        " - > " + quoted(folder / "piped.txt")),
                  0);
        EXPECT_TRUE(test::readBytes(folder / "piped.txt") == plain);
    }
    // The file's bytes are what the library makes: an .xz stream for lzma.
    ASSERT_EQ(shell(ovp + " compress -a lzma " + quoted(folder / "in.txt") + " -o " + quoted(folder / "c")), 0);
    Bytes xz = test::readBytes(folder / "c");
    // This has to stop the test, since begin() + 6 on a shorter buffer would point past its end.
    ASSERT_GT(xz.size(), 6u);
    EXPECT_TRUE(Bytes(xz.begin(), xz.begin() + 6) == (Bytes{0xFD, '7', 'z', 'X', 'Z', 0x00}));
}

// Runs every case with an output name of its own and compares that path before and after. The
// output called kept is already there and must survive with its old text; the other names must
// still not exist after the failed run.
TEST(CompressVerb, FailuresPrintOneLineAndWriteNothing) {
    test::TemporaryFolder folder;
    test::writeText(folder / "empty", "");
    test::writeText(folder / "text", "plain text, not compressed");
    test::writeText(folder / "kept", "old output");
    struct Case { const char* name; std::string arguments; std::string output; std::string mentions; };
    const Case cases[] = {
        {"empty file", "compress -a zlib " + quoted(folder / "empty"), "new1", (folder / "empty").string()},
        {"empty standard input", "compress -a zlib - < /dev/null", "new2", "standard input"},
        {"missing file", "decompress -a lz4 " + quoted(folder / "none"), "new3", (folder / "none").string()},
        {"not compressed", "decompress -a lzma " + quoted(folder / "text"), "kept", (folder / "text").string()},
        {"raw LZ4 that is not", "decompress -a lz4raw " + quoted(folder / "text"), "new4", (folder / "text").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path output = folder / c.output;
        bool existed = std::filesystem::exists(output);
        std::string before = existed ? test::readText(output) : "";
        // The -o option lands after the redirection in the empty-input case; a shell takes
        // redirections out wherever they stand, so the command still sees it as an argument.
        int status = shell(ovp + " " + c.arguments + " -o " + quoted(output) + " 2> " + quoted(folder / "err"));
        EXPECT_NE(status, 0);
        std::string error = test::readText(folder / "err");
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        EXPECT_EQ(std::filesystem::exists(output), existed);
        if (existed) {
            EXPECT_EQ(test::readText(output), before);
        }
    }
    // No temporary file is left in the folder either.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_TRUE(entry.path().filename() == "empty" || entry.path().filename() == "text" ||
                    entry.path().filename() == "kept" || entry.path().filename() == "err")
            << entry.path();
    }
}

TEST(CompressVerb, RefusesAnUnknownOrMissingAlgorithm) {
    test::TemporaryFolder folder;
    test::writeText(folder / "in", "some text");
    EXPECT_NE(shell(ovp + " compress -a brotli " + quoted(folder / "in") + " 2>/dev/null >/dev/null"), 0);
    EXPECT_NE(shell(ovp + " compress " + quoted(folder / "in") + " 2>/dev/null >/dev/null"), 0);
}

// The most memory one run of `ovp` with these arguments held at once, in MiB.
long peakMebibytesOf(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), test::binaryPath("tools/ovp/ovp").string());
    test::ChildProcess child(arguments, test::ChildProcess::environmentForMeasuringMemory());
    child.closeInput();
    // EXPECT, since an ASSERT cannot be used in a function that returns a value. The wait also has
    // to come before the peak is read.
    EXPECT_EQ(child.wait(), 0) << arguments[1] << " " << arguments.back();
    return child.peakKilobytes() / 1024;
}

// Measures the same command twice per algorithm: on a stream of 4096 zero bytes, for what the
// program needs in any case, and on one of 256 MiB. The second may take less than 96 MiB more,
// which leaves room for decoder buffers but not for the whole output.
TEST(CompressVerb, DecompressingToAFileTakesBoundedMemoryHoweverLargeTheOutput) {
    test::TemporaryFolder folder;
    constexpr long kOutputMebibytes = 256;
    for (const char* algorithm : {"lz4", "zlib", "lzma", "lzfse"}) {
        SCOPED_TRACE(algorithm);
        const std::string a = std::string(" -a ") + algorithm;
        const std::filesystem::path small = folder / "small", big = folder / "big";
        ASSERT_EQ(shell("head -c 4096 /dev/zero | " + ovp + " compress" + a + " -o " + quoted(small)), 0);
        ASSERT_EQ(shell("head -c " + std::to_string(kOutputMebibytes << 20) + " /dev/zero | " + ovp + " compress" + a +
                        " -o " + quoted(big)),
                  0);
        // To /dev/null, so that the test does not fill the disk; the regular file's way of
        // writing is the same stream.
        const long baseline = peakMebibytesOf({"decompress", "-a", algorithm, small.string(), "-o", "/dev/null"});
        const long peak = peakMebibytesOf({"decompress", "-a", algorithm, big.string(), "-o", "/dev/null"});
        // Holding the output would take at least its 256 MiB.
        EXPECT_LT(peak, baseline + 96) << "baseline " << baseline << " MiB";
        RecordProperty(std::string("peak_mib_") + algorithm, std::to_string(peak));
        RecordProperty(std::string("baseline_mib_") + algorithm, std::to_string(baseline));
        std::filesystem::remove(big);
    }
}

// Uses one stream of 8 MiB on both sides of the limit: 4M refuses it and 8M lets it through, so
// output of exactly the limit is allowed.
TEST(CompressVerb, StandardOutputHasALimitThatAFlagRaises) {
    test::TemporaryFolder folder;
    test::writeBytes(folder / "eight.lzfse", test::lzfseOfZeroMebibytes(8));
    const std::string in = quoted(folder / "eight.lzfse");
    const std::string err = " 2> " + quoted(folder / "err");
    // The shell creates out through its redirection even when the command fails, so the size check
    // below finds a file, and an empty one means nothing was printed.
    EXPECT_NE(shell(ovp + " decompress -a lzfse --max-output 4M " + in + " > " + quoted(folder / "out") + err), 0);
    const std::string error = test::readText(folder / "err");
    EXPECT_NE(error.find("more than 4 MiB"), std::string::npos) << error;
    EXPECT_NE(error.find("--max-output"), std::string::npos) << error;
    EXPECT_NE(error.find("-o"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(folder / "out"), 0u);

    ASSERT_EQ(shell(ovp + " decompress -a lzfse --max-output 8M " + in + " > " + quoted(folder / "out")), 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "out"), uintmax_t{8} << 20);
    for (const char* bad : {"lots", "0", "4T", "-1"}) {
        EXPECT_NE(shell(ovp + " decompress -a lzfse --max-output " + quoted(std::string(bad)) + " " + in + " >/dev/null 2>/dev/null"), 0)
            << bad;
    }
}

// A pipe goes through the stream decoder: many blocks and batches arrive whole and in order, and
// the standard-output limit holds there too.
TEST(CompressVerb, AnLzfsePipeStreamsThroughWithinTheOutputLimit) {
    test::TemporaryFolder folder;
    const Bytes plain = test::sampleText(3 << 20, 17);
    test::writeBytes(folder / "in.txt", plain);
    ASSERT_EQ(shell(ovp + " compress -a lzfse " + quoted(folder / "in.txt") + " -o " + quoted(folder / "text.lzfse")), 0);
    ASSERT_EQ(shell("cat " + quoted(folder / "text.lzfse") + " | " + ovp + " decompress -a lzfse > " + quoted(folder / "out")), 0);
    EXPECT_TRUE(test::readBytes(folder / "out") == plain);

    test::writeBytes(folder / "eight.lzfse", test::lzfseOfZeroMebibytes(8));
    const std::string pipe = "cat " + quoted(folder / "eight.lzfse") + " | " + ovp + " decompress -a lzfse";
    EXPECT_NE(shell(pipe + " --max-output 4M > " + quoted(folder / "out") + " 2> " + quoted(folder / "err")), 0);
    const std::string error = test::readText(folder / "err");
    EXPECT_NE(error.find("standard input decodes to more than 4 MiB"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(folder / "out"), 0u);
    ASSERT_EQ(shell(pipe + " --max-output 8M > " + quoted(folder / "out")), 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "out"), uintmax_t{8} << 20);
    // Cut short in a pipe: nothing out, one line.
    Bytes cut = test::readBytes(folder / "text.lzfse");
    // Just the last five bytes go, so nearly all of the 3 MiB could be decoded before the damage
    // is met. The empty out shows that none of it was printed ahead of that.
    cut.resize(cut.size() - 5);
    test::writeBytes(folder / "cut.lzfse", cut);
    EXPECT_NE(shell("cat " + quoted(folder / "cut.lzfse") + " | " + ovp + " decompress -a lzfse > " + quoted(folder / "out") +
                    " 2> " + quoted(folder / "err")),
              0);
    EXPECT_EQ(std::filesystem::file_size(folder / "out"), 0u);
    EXPECT_NE(test::readText(folder / "err").find("cut short or damaged"), std::string::npos);
}

// Decodes every stream by name and again from standard input, and first holds the two outputs
// against each other, for good and bad streams alike. Good ones are then compared with the stored
// plain bytes, bad ones with an empty output and a one-line message.
TEST(CompressVerb, AnLzfseFileForStandardOutputDecodesWholeOrNotAtAllAsFromAPipe) {
    // A named file is decoded in one piece, standard input as a stream: both must agree on
    // every stream, good or bad, and print nothing of a bad one.
    test::TemporaryFolder folder;
    test::writeText(folder / "empty.lzfse", "");
    // A null expected marks a stream that must be refused; mentions is then text its message must
    // hold, and is not looked at for a good one.
    struct Case { std::string file; const char* expected; const char* mentions; };
    const Case cases[] = {
        {test::dataPath("vectors/lzfse/mixed-300k.lzfse").string(), "mixed-300k.bin", ""},
        {test::dataPath("vectors/lzfse/concat-mixed-blocks.lzfse").string(), "concat-mixed-blocks.bin", ""},
        {test::dataPath("vectors/lzfse/text-100-trailing-bytes.lzfse").string(), "text-100-trailing-bytes.bin", ""},
        {test::dataPath("vectors/lzfse/text-60k-truncated.bad.lzfse").string(), nullptr, "not lzfse data"},
        {test::dataPath("vectors/lzfse/v2-distance-too-far.bad.lzfse").string(), nullptr, "not lzfse data"},
        {test::dataPath("vectors/lzfse/literal-overrun.unsafe.lzfse").string(), nullptr, "not lzfse data"},
        {test::dataPath("vectors/lzfse/lzvn-zero-distance.unsafe.lzfse").string(), nullptr, "not lzfse data"},
        {(folder / "empty.lzfse").string(), nullptr, "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string err = " 2> " + quoted(folder / "err");
        const int named = shell(ovp + " decompress -a lzfse " + quoted(c.file) + " > " + quoted(folder / "named") + err);
        const std::string error = test::readText(folder / "err");
        // The message of this run is dropped: the checks below ask for the file's path, which a
        // command reading standard input is not given.
        const int piped = shell(ovp + " decompress -a lzfse < " + quoted(c.file) + " > " + quoted(folder / "piped") +
                                " 2> /dev/null");
        EXPECT_TRUE(test::readBytes(folder / "named") == test::readBytes(folder / "piped"));
        if (c.expected) {
            EXPECT_EQ(named, 0) << error;
            EXPECT_EQ(piped, 0);
            EXPECT_TRUE(test::readBytes(folder / "named") ==
                        test::readBytes(test::dataPath(std::string("vectors/lzfse/") + c.expected)));
            continue;
        }
        EXPECT_NE(named, 0);
        EXPECT_NE(piped, 0);
        EXPECT_EQ(std::filesystem::file_size(folder / "named"), 0u);
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// An .xz stream of `plain` whose header asks for a 384 MiB dictionary (the data itself was
// made with a small one, which a larger dictionary decodes just the same).
Bytes xzAskingFor384MiB(const Bytes& plain) {
    auto xz = test::pumpStream(COMPRESSION_STREAM_ENCODE, COMPRESSION_LZMA, plain);
    EXPECT_TRUE(xz);
    Bytes stream = *xz;
    // Stream header (12 bytes), then the block header: size, flags, LZMA2 filter id 0x21, one
    // property byte (the dictionary size), padding and its CRC32.
    EXPECT_EQ(stream[12], 0x02);
    // The size byte 0x02 stands for (2 + 1) * 4 = 12 bytes, so this header fills bytes 12 to 23:
    // eight of content and four of CRC. The fixed offsets below hold just for that layout, which
    // these two checks confirm.
    EXPECT_EQ(stream[14], 0x21);
    // 33 is odd, which gives the factor 3, and 33 / 2 + 11 = 27 gives the shift: 402653184 bytes,
    // or 384 MiB.
    stream[16] = 33;  // 3 << 27 bytes
    // Taken after the property byte is changed, over bytes 12 to 19; with the old checksum in
    // place a decoder would turn the header down as damaged.
    const uLong crc = crc32(0, stream.data() + 12, 8);
    // Lowest byte first, whatever the host's byte order: 0x11223344 is stored as 44 33 22 11.
    for (int i = 0; i < 4; ++i) stream[20 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return stream;
}

// The plain text is just 20000 bytes, so the refusal comes from the 384 MiB dictionary going over
// the 256 MiB of decoder memory, not from the size of the output. With -o the same file decodes.
TEST(CompressVerb, AnXzStreamWithAHugeDictionaryDecodesToAFileAndIsRefusedInMemory) {
    test::TemporaryFolder folder;
    const Bytes plain = test::sampleText(20000, 5);
    test::writeBytes(folder / "huge-dictionary.xz", xzAskingFor384MiB(plain));
    const std::string in = quoted(folder / "huge-dictionary.xz");
    ASSERT_EQ(shell(ovp + " decompress -a lzma " + in + " -o " + quoted(folder / "out")), 0);
    EXPECT_TRUE(test::readBytes(folder / "out") == plain);

    EXPECT_NE(shell(ovp + " decompress -a lzma " + in + " > /dev/null 2> " + quoted(folder / "err")), 0);
    const std::string error = test::readText(folder / "err");
    EXPECT_NE(error.find("more than 256 MiB of decoder memory"), std::string::npos) << error;
    EXPECT_NE(error.find("-o"), std::string::npos) << error;
}

TEST(CompressVerb, AnOutputThatIsNoRegularFileIsWrittenInPlace) {
    test::TemporaryFolder folder;
    const Bytes plain = test::sampleText(30000, 9);
    test::writeBytes(folder / "in", plain);
    ASSERT_EQ(shell(ovp + " compress -a zlib " + quoted(folder / "in") + " -o " + quoted(folder / "c")), 0);

    ASSERT_EQ(shell(ovp + " decompress -a zlib " + quoted(folder / "c") + " -o /dev/null"), 0);
    struct stat info {};
    // Had the command written a new file and renamed it over the name, /dev/null would be a
    // regular file by now.
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // A FIFO stays a FIFO, and its reader gets the output.
    const std::filesystem::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO waits for the other end, so the reader has to run in the background while ovp
    // writes. The wait lets cat finish, so that read is complete before it is compared.
    ASSERT_EQ(shell("cat " + quoted(fifo) + " > " + quoted(folder / "read") + " & " + ovp + " decompress -a zlib " +
                    quoted(folder / "c") + " -o " + quoted(fifo) + "; wait"),
              0);
    EXPECT_TRUE(test::readBytes(folder / "read") == plain);
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // A folder is refused.
    EXPECT_NE(shell(ovp + " decompress -a zlib " + quoted(folder / "c") + " -o " + quoted(folder.path()) + " 2>/dev/null"), 0);
}

}  // namespace
}  // namespace ovp
