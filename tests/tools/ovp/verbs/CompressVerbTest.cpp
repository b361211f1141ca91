// `ovp compress` / `ovp decompress`: round trips through files and pipes, and failures that
// print one line, exit non-zero and leave no output file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/TestSupport.h"
#include "tests/support/CommandLine.h"

namespace ovp {
namespace {

using test::quoted;
using test::shell;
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

        ASSERT_EQ(shell(ovp + " compress" + a + " < " + quoted(folder / "in.txt") + " | " + ovp + " decompress" + a +
                        " - > " + quoted(folder / "piped.txt")),
                  0);
        EXPECT_TRUE(test::readBytes(folder / "piped.txt") == plain);
    }
    // The file's bytes are what the library makes: an .xz stream for lzma.
    ASSERT_EQ(shell(ovp + " compress -a lzma " + quoted(folder / "in.txt") + " -o " + quoted(folder / "c")), 0);
    Bytes xz = test::readBytes(folder / "c");
    ASSERT_GT(xz.size(), 6u);
    EXPECT_TRUE(Bytes(xz.begin(), xz.begin() + 6) == (Bytes{0xFD, '7', 'z', 'X', 'Z', 0x00}));
}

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

}  // namespace
}  // namespace ovp
