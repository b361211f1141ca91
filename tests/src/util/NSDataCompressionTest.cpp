// NSData(Compression): the buffer, buffer-to-file and file-to-file shapes on a fresh device
// root, their preconditions, temporary files and failures, and interop with other tools.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Assertion.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "src/util/NSDataCompression.h"
#include "tests/platform/media/compression/CompressionStreamPump.h"
#include "tests/support/CrossProcessSupport.h"
#include "tests/support/ExpandingStreams.h"
#include "tests/support/TestSupport.h"

namespace ovp {
namespace {

using test::sampleNoise;
using test::sampleText;

// The five valid types, listed in the order of their values 0 to 4. A new type has to be added
// here to be covered by the loops below, and to the names in nameOf.
const CompressionType kTypes[] = {CompressionTypeLZ4, CompressionTypeLZ4RAW, CompressionTypeZLIB,
                                  CompressionTypeLZMA, CompressionTypeLZFSE};

// The enum value is the index into the table, so the names must keep the enum's order. The bound
// check keeps an out-of-range value from reading past the end.
std::string nameOf(CompressionType type) {
    const char* names[] = {"LZ4", "LZ4RAW", "ZLIB", "LZMA", "LZFSE"};
    return type <= CompressionTypeLZFSE ? names[type] : "?";
}

// "size" must not exceed bytes.size(); a larger one would move the iterator past the end.
Bytes prefixOf(const Bytes& bytes, size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(size));
}

// Every test gets a fresh temporary folder as its device root. Tests name files by device path,
// and put, get and exists turn that into the host path, so two device names of one folder reach
// the same file.
class NSDataCompressionTest : public ::testing::Test {
protected:
    void SetUp() override { DeviceRoot::setRoot(root_.path()); }

    // The host file behind a device path.
    std::filesystem::path host(const std::string& devicePath) const { return *DeviceRoot::hostPath(devicePath); }
    void put(const std::string& devicePath, const Bytes& bytes) const { test::writeBytes(host(devicePath), bytes); }
    Bytes get(const std::string& devicePath) const { return test::readBytes(host(devicePath)); }
    bool exists(const std::string& devicePath) const { return std::filesystem::exists(host(devicePath)); }

    test::TemporaryFolder root_;
};

// --- Buffer to buffer ---------------------------------------------------------------------

TEST_F(NSDataCompressionTest, RoundTripsEveryType) {
    // From the smallest input that is not empty, a single zero byte, to text longer than 64 KiB,
    // plus noise that hardly compresses. Empty input has its own test because it gives nil.
    const Bytes inputs[] = {{0x00}, sampleText(1000), sampleText(70000, 4), sampleNoise(3000)};
    for (CompressionType type : kTypes) {
        for (const Bytes& input : inputs) {
            auto compressed = NSDataCompression::compressedDataUsingAlgorithm(input, type);
            ASSERT_TRUE(compressed) << nameOf(type) << " " << input.size();
            auto decompressed = NSDataCompression::decompressedDataUsingAlgorithm(*compressed, type);
            ASSERT_TRUE(decompressed) << nameOf(type) << " " << input.size();
            EXPECT_TRUE(*decompressed == input) << nameOf(type) << " " << input.size();
        }
    }
}

TEST_F(NSDataCompressionTest, OutputOfManyChunksArrivesWhole) {
    // Decoded sizes on both sides of the 1024-byte chunk and its multiples.
    for (size_t size : {1023, 1024, 1025, 2048, 4097, 100000}) {
        // With 1024-byte chunks, 1023 stays one byte short of a full chunk, 1024 fills it exactly
        // and 1025 spills one byte into a second. 100000 takes 97 full chunks and a last one of
        // 672 bytes.
        const Bytes plain = sampleText(size, static_cast<uint32_t>(size));
        for (CompressionType type : kTypes) {
            auto compressed = NSDataCompression::dataUsingAlgorithm(plain, type, CompressionOperationEncode);
            ASSERT_TRUE(compressed);
            auto decompressed = NSDataCompression::dataUsingAlgorithm(*compressed, type, CompressionOperationDecode);
            ASSERT_TRUE(decompressed) << nameOf(type) << " " << size;
            // The size is checked apart from the content, so a lost or repeated chunk shows up as
            // a number and not just as "not equal".
            EXPECT_EQ(decompressed->size(), size) << nameOf(type);
            EXPECT_TRUE(*decompressed == plain) << nameOf(type) << " " << size;
        }
    }
}

TEST_F(NSDataCompressionTest, EmptyInputIsNilAndWritesNothing) {
    for (CompressionType type : kTypes) {
        EXPECT_FALSE(NSDataCompression::compressedDataUsingAlgorithm({}, type)) << nameOf(type);
        EXPECT_FALSE(NSDataCompression::decompressedDataUsingAlgorithm({}, type)) << nameOf(type);
        // Both modes are tried because they write to different places: directly to the
        // destination, or first to a temporary file in /tmp.
        for (bool atomically : {false, true}) {
            EXPECT_FALSE(NSDataCompression::compressToFile({}, "/User/Out/empty.bin", type, atomically));
            EXPECT_FALSE(NSDataCompression::decompressFromFile({}, "/User/Out/empty.bin", type, atomically));
        }
    }
    // Not even the destination's folder may appear, so empty input has to be turned away before
    // any folder or file is created.
    EXPECT_FALSE(exists("/User/Out"));
    EXPECT_FALSE(exists("/tmp/empty.bin"));
}

TEST_F(NSDataCompressionTest, WrongFormatAndCutShortInputAreNil) {
    const Bytes text = sampleText(5000, 9);
    for (CompressionType type : kTypes) {
        // Noise is the wrong format for each type, including those that have no header to
        // recognise it by.
        EXPECT_FALSE(NSDataCompression::decompressedDataUsingAlgorithm(sampleNoise(300), type)) << nameOf(type);
        auto compressed = NSDataCompression::compressedDataUsingAlgorithm(text, type);
        ASSERT_TRUE(compressed);
        // A bare LZ4 block has no end marker; only a cut inside its last sequence shows.
        std::vector<size_t> cuts = {compressed->size() - 1};
        // The other types mark where their stream ends, so any shorter prefix must fail: one byte
        // missing, half of it, or just the first 1, 4 or 13 bytes.
        if (type != CompressionTypeLZ4RAW) cuts.insert(cuts.end(), {1, 4, 13, compressed->size() / 2});
        for (size_t cut : cuts) {
            EXPECT_FALSE(NSDataCompression::decompressedDataUsingAlgorithm(prefixOf(*compressed, cut), type))
                << nameOf(type) << " cut at " << cut;
        }
    }
}

TEST_F(NSDataCompressionTest, ZlibIsRawDeflateWithoutHeaderOrChecksum) {
    const Bytes plain = sampleText(20000, 2);
    auto compressed = NSDataCompression::compressedDataUsingAlgorithm(plain, CompressionTypeZLIB);
    ASSERT_TRUE(compressed);

    z_stream inflater{};
    // Negative window bits tell zlib to expect bare deflate data, here with a window of up to 32
    // KiB, and no header or checksum around it.
    ASSERT_EQ(inflateInit2(&inflater, -15), Z_OK);
    // The 64 spare bytes let output that is too long show up in total_out, where a buffer of the
    // exact size would hide it.
    Bytes decoded(plain.size() + 64);
    inflater.next_in = compressed->data();
    inflater.avail_in = static_cast<uInt>(compressed->size());
    inflater.next_out = decoded.data();
    inflater.avail_out = static_cast<uInt>(decoded.size());
    // Z_FINISH asks for the whole stream in one call. It returns Z_STREAM_END only if the last
    // block was reached and all output fitted.
    EXPECT_EQ(inflate(&inflater, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(inflater.avail_in, 0u);  // no Adler-32 trailer after the last block
    decoded.resize(inflater.total_out);
    inflateEnd(&inflater);
    EXPECT_TRUE(decoded == plain);

    // zlib's own (wrapped) reader refuses it: there is no header.
    z_stream wrapped{};
    ASSERT_EQ(inflateInit2(&wrapped, 15), Z_OK);
    Bytes scratch(1024);
    wrapped.next_in = compressed->data();
    wrapped.avail_in = static_cast<uInt>(compressed->size());
    wrapped.next_out = scratch.data();
    wrapped.avail_out = static_cast<uInt>(scratch.size());
    // With positive window bits zlib checks a two-byte header before decoding anything, so raw
    // deflate data is refused at once.
    EXPECT_EQ(inflate(&wrapped, Z_NO_FLUSH), Z_DATA_ERROR);
    inflateEnd(&wrapped);
}

// --- Preconditions -------------------------------------------------------------------------

TEST_F(NSDataCompressionTest, PreconditionsRaiseTheParameterAssertion) {
    const std::string operationText =
        "Invalid parameter not satisfying: operation == CompressionOperationDecode || "
        "operation == CompressionOperationEncode";
    const std::string algorithmText =
        "Invalid parameter not satisfying: algorithm == CompressionTypeLZ4 || algorithm == CompressionTypeLZMA || "
        "algorithm == CompressionTypeZLIB || algorithm == CompressionTypeLZFSE || algorithm == CompressionTypeLZ4RAW";
    // Valid, non-empty data, so the bad type, operation or path is the one thing that can raise in
    // the cases that pass it.
    const Bytes data = sampleText(10);
    // Five is the first value after CompressionTypeLZFSE, which is 4.
    const auto badType = static_cast<CompressionType>(5);
    const auto badOperation = static_cast<CompressionOperation>(2);
    // Each call is wrapped in a function so that it runs inside the try block below and not while
    // the table is built.
    struct Case { const char* name; std::function<void()> call; std::string expected; };
    // The cases also fix the order of checks: a bad type raises even when the buffer is empty or
    // the archive does not exist, both of which would otherwise just give nil.
    const Case cases[] = {
        {"bad operation", [&] { NSDataCompression::dataUsingAlgorithm(data, CompressionTypeZLIB, badOperation); },
         operationText},
        {"bad type", [&] { NSDataCompression::compressedDataUsingAlgorithm(data, badType); }, algorithmText},
        {"bad type on an empty buffer", [&] { NSDataCompression::decompressedDataUsingAlgorithm({}, badType); },
         algorithmText},
        {"bad type to a file", [&] { NSDataCompression::compressToFile(data, "/tmp/x", badType, false); },
         algorithmText},
        {"no destination", [&] { NSDataCompression::compressToFile(data, "", CompressionTypeLZ4, true); },
         "Invalid parameter not satisfying: destination != nil"},
        {"bad operation file to file",
         [&] { NSDataCompression::performCompresionOperation(badOperation, CompressionTypeLZ4, "/a", "/b", false, {}); },
         operationText},
        {"bad type file to file", [&] { NSDataCompression::decompressFile("/a", "/b", badType, false); },
         algorithmText},
        {"no source file", [&] { NSDataCompression::compressFile("", "/b", CompressionTypeLZ4, false); },
         "Invalid parameter not satisfying: source != nil"},
        {"no destination file", [&] { NSDataCompression::compressFile("/a", "", CompressionTypeLZ4, false); },
         "Invalid parameter not satisfying: destination != nil"},
        {"bad type reading an archive", [&] { NSDataCompression::initWithdataFromArchive("/missing", badType); },
         algorithmText},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Not fatal, so the remaining cases still run. An exception of another type is not
            // caught here and fails the whole test.
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const InternalInconsistencyException& exception) {
            // The expected side is a std::string, so the texts are compared, not the pointers.
            EXPECT_EQ(exception.what(), c.expected) << c.name;
        }
    }
}

TEST_F(NSDataCompressionTest, ConvertsTypesAndOperationsToTheSystemConstants) {
    struct TypeCase { uint64_t type; CompressionAlgorithm expected; };
    // Values outside the enum do not raise here, unlike in the public calls: 5 and the largest
    // 64-bit value both fall back to LZFSE, and an unknown operation falls back to encoding.
    const TypeCase types[] = {{0, COMPRESSION_LZ4}, {1, COMPRESSION_LZ4_RAW}, {2, COMPRESSION_ZLIB},
                              {3, COMPRESSION_LZMA}, {4, COMPRESSION_LZFSE}, {5, COMPRESSION_LZFSE},
                              {UINT64_MAX, COMPRESSION_LZFSE}};
    for (const auto& c : types) {
        EXPECT_EQ(NSDataCompression::_algorithmForCompressionType(static_cast<CompressionType>(c.type)), c.expected)
            << c.type;
    }
    EXPECT_EQ(NSDataCompression::_operationForCompressionOperation(CompressionOperationEncode), COMPRESSION_STREAM_ENCODE);
    EXPECT_EQ(NSDataCompression::_operationForCompressionOperation(CompressionOperationDecode), COMPRESSION_STREAM_DECODE);
    EXPECT_EQ(NSDataCompression::_operationForCompressionOperation(static_cast<CompressionOperation>(7)),
              COMPRESSION_STREAM_ENCODE);
}

// --- Buffer to file ------------------------------------------------------------------------

TEST_F(NSDataCompressionTest, WritesToFilesDirectlyAndAtomically) {
    const Bytes plain = sampleText(30000, 5);
    for (CompressionType type : kTypes) {
        for (bool atomically : {false, true}) {
            SCOPED_TRACE(nameOf(type) + (atomically ? " atomic" : " direct"));
            // Each combination has its own folder, such as "/User/Documents/New/ZLIB-a", so no
            // pass can succeed on a file left by another. None of the folders exists beforehand;
            // the write has to create them.
            const std::string folder = "/User/Documents/New/" + nameOf(type) + (atomically ? "-a" : "-d");
            const std::string compressedPath = folder + "/settings.z";
            const std::string plainPath = folder + "/settings.plist";
            ASSERT_TRUE(NSDataCompression::compressToFile(plain, compressedPath, type, atomically));
            // Reads the file back and decodes it with the buffer call, which shows that the file
            // holds the plain compressed stream and nothing around it.
            Bytes compressed = get(compressedPath);
            auto decoded = NSDataCompression::decompressedDataUsingAlgorithm(compressed, type);
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(*decoded == plain);

            // "decompressFromFile" writes the decompressed receiver to the path.
            ASSERT_TRUE(NSDataCompression::decompressFromFile(compressed, plainPath, type, atomically));
            EXPECT_TRUE(get(plainPath) == plain);
            EXPECT_FALSE(exists("/tmp/settings.z"));  // the temporary file was moved into place
            EXPECT_FALSE(exists("/tmp/settings.plist"));
        }
    }
}

TEST_F(NSDataCompressionTest, FailedAtomicWriteLeavesTheDestinationAndKeepsTheTemporaryFile) {
    const Bytes plain = sampleText(50000, 3);
    auto compressed = NSDataCompression::compressedDataUsingAlgorithm(plain, CompressionTypeLZ4);
    ASSERT_TRUE(compressed);
    // Losing the last four bytes lets decoding get well under way before it fails, so there is
    // partial output to look at.
    const Bytes cut = prefixOf(*compressed, compressed->size() - 4);  // no end marker
    put("/User/Library/out.bin", {'o', 'l', 'd'});

    // The atomic call has to come first: the direct one further down overwrites the "old" content
    // this part checks.
    EXPECT_FALSE(NSDataCompression::decompressFromFile(cut, "/User/Library/out.bin", CompressionTypeLZ4, true));
    EXPECT_TRUE(get("/User/Library/out.bin") == (Bytes{'o', 'l', 'd'}));
    // What was decoded up to the failure stays in "/tmp/<last path component>".
    Bytes partial = get("/tmp/out.bin");
    // At least one full output chunk was written out before the failure, and what was written is a
    // true beginning of the text.
    EXPECT_GE(partial.size(), NSDataCompression::kFileOutputChunk);
    EXPECT_TRUE(partial == prefixOf(plain, partial.size()));

    // Without atomically, the partial output is in the destination itself.
    EXPECT_FALSE(NSDataCompression::decompressFromFile(cut, "/User/Library/out.bin", CompressionTypeLZ4, false));
    Bytes direct = get("/User/Library/out.bin");
    EXPECT_GE(direct.size(), NSDataCompression::kFileOutputChunk);
    EXPECT_TRUE(direct == prefixOf(plain, direct.size()));
}

TEST_F(NSDataCompressionTest, FileThatCannotBeWrittenIsAFailure) {
    // The folder of the destination is a file: nothing can be created there.
    put("/User/blocked", {'x'});
    const Bytes plain = sampleText(100);
    for (bool atomically : {false, true}) {
        // Both modes must fail: going by way of /tmp does not help when the destination's folder
        // cannot exist.
        EXPECT_FALSE(NSDataCompression::compressToFile(plain, "/User/blocked/out.z", CompressionTypeZLIB, atomically));
        put("/User/source.bin", plain);
        EXPECT_FALSE(NSDataCompression::compressFile("/User/source.bin", "/User/blocked/out.z", CompressionTypeZLIB,
                                                     atomically));
    }
    // The file standing in the way is neither replaced by a folder nor changed.
    EXPECT_TRUE(get("/User/blocked") == (Bytes{'x'}));
}

TEST_F(NSDataCompressionTest, ReadsAnArchiveFile) {
    const Bytes plain = sampleText(9000, 8);
    for (CompressionType type : kTypes) {
        auto compressed = NSDataCompression::compressedDataUsingAlgorithm(plain, type);
        ASSERT_TRUE(compressed) << nameOf(type);
        put("/User/archive.bin", *compressed);
        // Despite its name the call returns the decompressed content, so it is compared with the
        // plain text.
        auto read = NSDataCompression::initWithdataFromArchive("/User/archive.bin", type);
        ASSERT_TRUE(read) << nameOf(type);
        EXPECT_TRUE(*read == plain) << nameOf(type);
    }
    // A missing or empty archive gives nil and raises nothing, while a bad type raises even for a
    // missing file.
    EXPECT_FALSE(NSDataCompression::initWithdataFromArchive("/User/missing.bin", CompressionTypeLZ4));
    put("/User/empty.bin", {});
    EXPECT_FALSE(NSDataCompression::initWithdataFromArchive("/User/empty.bin", CompressionTypeLZ4));
}

// --- File to file --------------------------------------------------------------------------

TEST_F(NSDataCompressionTest, CompressesAndDecompressesFiles) {
    // Sizes around the 512-byte read: a last read of 0 bytes, of a few, of a full chunk.
    for (size_t size : {0, 100, 512, 1024, 1500, 90000}) {
        // With reads of 512 bytes, 512 and 1024 end in a read of nothing, 1500 is two full reads
        // and 476 bytes, and 90000 is 175 full reads and 400 bytes.
        const Bytes plain = sampleText(size, static_cast<uint32_t>(size) + 1);
        put("/User/in.txt", plain);
        for (CompressionType type : kTypes) {
            for (bool atomically : {false, true}) {
                SCOPED_TRACE(nameOf(type) + " " + std::to_string(size) + (atomically ? " atomic" : ""));
                int calls = 0;
                bool reported = false;
                // Counts calls as well as keeping the result. The count is checked right after
                // each call returns, so the completion must have run by then, exactly once.
                auto completion = [&](bool result) {
                    ++calls;
                    reported = result;
                };
                ASSERT_TRUE(NSDataCompression::compressFile("/User/in.txt", "/User/Out/in.z", type, atomically,
                                                            completion));
                EXPECT_EQ(calls, 1);
                EXPECT_TRUE(reported);
                ASSERT_TRUE(NSDataCompression::decompressFile("/User/Out/in.z", "/var/mobile/Back/in.txt", type,
                                                              atomically, completion));
                EXPECT_EQ(calls, 2);
                // Written under /var/mobile and read under /User: both names lead to the same
                // folder on the device.
                EXPECT_TRUE(get("/User/Back/in.txt") == plain);
                // An empty file goes through both file calls successfully, although the buffer
                // calls give nil for empty input, so this cross-check is for sizes above 0.
                if (size > 0) {
                    auto viaBuffer = NSDataCompression::decompressedDataUsingAlgorithm(get("/User/Out/in.z"), type);
                    ASSERT_TRUE(viaBuffer);
                    EXPECT_TRUE(*viaBuffer == plain);
                }
            }
        }
    }
}

TEST_F(NSDataCompressionTest, FileToFileFailuresReportFalseOnce) {
    const Bytes plain = sampleText(40000, 6);
    auto compressed = NSDataCompression::compressedDataUsingAlgorithm(plain, CompressionTypeLZMA);
    ASSERT_TRUE(compressed);
    // Three bytes short, so the stream begins as valid xz data and the fault appears late. The
    // noise next to it fails from the start.
    put("/User/cut.xz", prefixOf(*compressed, compressed->size() - 3));
    put("/User/noise.xz", sampleNoise(5000));
    put("/User/keep.txt", {'k', 'e', 'e', 'p'});

    struct Case { const char* name; std::string source; };
    const Case cases[] = {{"missing source", "/User/none.xz"},
                          {"cut short", "/User/cut.xz"},
                          {"not xz", "/User/noise.xz"},
                          {"source is a folder", "/User"}};
    for (const auto& c : cases) {
        int calls = 0;
        // Starts as true, so the false expected below can only have come from the completion.
        bool reported = true;
        EXPECT_FALSE(NSDataCompression::decompressFile(c.source, "/User/keep.txt", CompressionTypeLZMA, true,
                                                       [&](bool result) {
                                                           ++calls;
                                                           reported = result;
                                                       }))
            << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(reported) << c.name;
        // These calls are atomic, so a failed one must leave the old destination as it was,
        // whether it failed on opening the source or halfway through decoding.
        EXPECT_TRUE(get("/User/keep.txt") == (Bytes{'k', 'e', 'e', 'p'})) << c.name;
    }
    // A missing source creates no target; a bad one leaves its partial output in "/tmp".
    EXPECT_FALSE(NSDataCompression::decompressFile("/User/none.xz", "/User/new.txt", CompressionTypeLZMA, false));
    EXPECT_FALSE(exists("/User/new.txt"));
    // Partial output is named after the destination's last component, hence keep.txt in /tmp and
    // not a name taken from the source.
    EXPECT_TRUE(exists("/tmp/keep.txt"));
}

TEST_F(NSDataCompressionTest, RefusesToWriteOverItsOwnSource) {
    const Bytes plain = sampleText(3000, 14);
    put("/tmp/notes.txt", plain);
    put("/User/notes.txt", plain);
    struct Case { const char* name; std::string source; std::string destination; bool atomically; };
    // In the third case the paths differ, but an atomic write goes through "/tmp/" plus the
    // destination's last component, which is /tmp/notes.txt, the source itself. Opening it for
    // writing would empty it before it was read.
    const Case cases[] = {{"the same path", "/User/notes.txt", "/User/notes.txt", false},
                          {"the same file by its other name", "/var/mobile/notes.txt", "/User/notes.txt", false},
                          {"a temporary file that is the source", "/tmp/notes.txt", "/User/Out/notes.txt", true}};
    for (const auto& c : cases) {
        bool reported = true;
        EXPECT_FALSE(NSDataCompression::compressFile(c.source, c.destination, CompressionTypeZLIB, c.atomically,
                                                     [&](bool result) { reported = result; }))
            << c.name;
        EXPECT_FALSE(reported) << c.name;
        // Refusing is not enough: the source must still hold its full content, so the check has to
        // come before any output is opened.
        EXPECT_TRUE(get(c.source) == plain) << c.name;
    }
}

// --- Interop with other implementations ----------------------------------------------------

int run(const std::string& command) { return std::system(command.c_str()); }

// Single quotes keep the shell from splitting a path at spaces.
std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST_F(NSDataCompressionTest, LzmaInteroperatesWithTheXzTool) {
    const Bytes plain = sampleText(120000, 12);
    test::TemporaryFolder folder;

    // Ours is read by xz.
    auto ours = NSDataCompression::compressedDataUsingAlgorithm(plain, CompressionTypeLZMA);
    ASSERT_TRUE(ours);
    test::writeBytes(folder / "ours.xz", *ours);
    // A result of 0 means xz accepted the stream to its end, including its integrity check. The
    // test needs the xz tool on the machine and fails without it.
    ASSERT_EQ(run("xz --decompress --stdout " + quoted(folder / "ours.xz") + " > " + quoted(folder / "ours.out")), 0);
    EXPECT_TRUE(test::readBytes(folder / "ours.out") == plain);

    // xz's, in several settings and both containers, are read by ours.
    test::writeBytes(folder / "plain", plain);
    // The first three are .xz streams with no check, SHA-256 and CRC32, at different levels; the
    // last is the older .lzma container. The LZMA type must recognise both when decoding.
    for (const char* options : {"-0 --check=none", "-9e --check=sha256", "-6 --check=crc32", "--format=lzma -3"}) {
        ASSERT_EQ(run(std::string("xz --compress --stdout ") + options + " " + quoted(folder / "plain") + " > " +
                      quoted(folder / "theirs")),
                  0);
        auto decoded = NSDataCompression::decompressedDataUsingAlgorithm(test::readBytes(folder / "theirs"),
                                                                         CompressionTypeLZMA);
        ASSERT_TRUE(decoded) << options;
        EXPECT_TRUE(*decoded == plain) << options;
    }
}

TEST_F(NSDataCompressionTest, ZlibInteroperatesWithPythonRawDeflate) {
    const Bytes plain = sampleText(60000, 13);
    test::TemporaryFolder folder;
    auto ours = NSDataCompression::compressedDataUsingAlgorithm(plain, CompressionTypeZLIB);
    ASSERT_TRUE(ours);
    test::writeBytes(folder / "ours.deflate", *ours);
    test::writeBytes(folder / "plain", plain);
    // Python reads ours whole, with nothing left over, and writes its own at level 9.
    const std::string script =
        "import sys, zlib\n"
        "ours = open(sys.argv[1], 'rb').read()\n"
        "d = zlib.decompressobj(wbits=-15)\n"
        "out = d.decompress(ours)\n"
        "assert d.eof and d.unused_data == b'', 'stream not whole'\n"
        "open(sys.argv[2], 'wb').write(out)\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "open(sys.argv[4], 'wb').write(c.compress(open(sys.argv[3], 'rb').read()) + c.flush())\n";
    test::writeText(folder / "interop.py", script);
    // The arguments fill sys.argv[1] to [4] in this order: our stream, where to write its decoded
    // text, the plain text, and where to write Python's stream. A failed assert in the script
    // makes the exit status non-zero.
    ASSERT_EQ(run("python3 " + quoted(folder / "interop.py") + " " + quoted(folder / "ours.deflate") + " " +
                  quoted(folder / "ours.out") + " " + quoted(folder / "plain") + " " + quoted(folder / "theirs")),
              0);
    EXPECT_TRUE(test::readBytes(folder / "ours.out") == plain);
    auto decoded = NSDataCompression::decompressedDataUsingAlgorithm(test::readBytes(folder / "theirs"),
                                                                     CompressionTypeZLIB);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == plain);
}

// --- Limits --------------------------------------------------------------------------------

TEST_F(NSDataCompressionTest, TheInMemoryShapeStopsAtItsLimitAndSaysWhy) {
    // 8 MiB of zeros, 8,388,608 bytes, shrink to very little, so a small input can run into the
    // output limit.
    const Bytes zeros(size_t{8} << 20, 0);
    for (CompressionType type : kTypes) {
        SCOPED_TRACE(nameOf(type));
        auto compressed = NSDataCompression::compressedDataUsingAlgorithm(zeros, type);
        ASSERT_TRUE(compressed);
        CompressionFailure failure = COMPRESSION_FAILURE_NONE;
        // One byte below the real size must fail, and exactly the real size must pass in the next
        // call: the limit is the largest size allowed, not the first one refused.
        EXPECT_FALSE(NSDataCompression::dataUsingAlgorithm(*compressed, type, CompressionOperationDecode,
                                                           CompressionLimits{zeros.size() - 1}, &failure));
        EXPECT_EQ(failure, COMPRESSION_FAILURE_OUTPUT_LIMIT);
        auto exact = NSDataCompression::dataUsingAlgorithm(*compressed, type, CompressionOperationDecode,
                                                           CompressionLimits{zeros.size()}, &failure);
        ASSERT_TRUE(exact);
        EXPECT_TRUE(*exact == zeros);
        Bytes damaged(compressed->begin(), compressed->begin() + static_cast<ptrdiff_t>(compressed->size() / 2));
        EXPECT_FALSE(NSDataCompression::dataUsingAlgorithm(damaged, type, CompressionOperationDecode,
                                                           CompressionLimits{}, &failure));
        // The same variable held the limit failure before, so this also shows that a cut stream is
        // told apart from one that is too large.
        EXPECT_EQ(failure, COMPRESSION_FAILURE_DAMAGED);
    }
}

// Decompresses /User/big.lzfse to /User/big.out in a process of its own, so that its peak
// memory can be read.
const test::HelperRole decompressFileRole("util-decompress-file", [] {
    DeviceRoot::setRoot(test::helperSetting("ROOT"));
    // Written directly, not atomically: the output has to go into the FIFO waiting at
    // /User/big.out, not into a temporary file. The exit code 0 is what the parent waits for.
    return NSDataCompression::decompressFile("/User/big.lzfse", "/User/big.out", CompressionTypeLZFSE, false) ? 0 : 1;
});

TEST_F(NSDataCompressionTest, FileToFileDecodesAStreamOverAGibibyteInBoundedMemory) {
    // The destination is a FIFO this test drains and counts, so that a gibibyte of output
    // never lands on the (shared) disk.
    auto peakOf = [&](size_t mebibytes) {
        put("/User/big.lzfse", test::lzfseOfZeroMebibytes(mebibytes));
        const std::filesystem::path fifo = host("/User/big.out");
        std::filesystem::remove(fifo);
        // The FIFO must exist before the helper starts, or the helper would create an ordinary
        // file there. EXPECT is used because the lambda returns a value, which rules out ASSERT.
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<uint64_t> received = 0;
        // Opening a FIFO waits until the other end is opened too, so reading needs its own thread
        // while this one starts the helper and waits for it. The thread uses local variables by
        // reference and must be joined before the lambda returns.
        std::thread reader([&] {
            const int fd = ::open(fifo.c_str(), O_RDONLY);
            std::vector<char> buffer(1 << 16);
            // A read of 0 comes once the writing end is closed, and -1 on an error; both end the
            // loop.
            for (ssize_t count; (count = ::read(fd, buffer.data(), buffer.size())) > 0;) received += count;
            ::close(fd);
        });
        auto helper = test::ChildProcess::helper("util-decompress-file", {{"ROOT", root_.path().string()}},
                                                 test::ChildProcess::environmentForMeasuringMemory());
        EXPECT_EQ(helper->wait(), 0);
        // Should the child never have opened it, this lets the reader's open return.
        const int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (unblock >= 0) ::close(unblock);
        reader.join();
        // For 1100 MiB this is 1,153,433,600 bytes. The count is complete because the reader was
        // joined first.
        EXPECT_EQ(received.load(), uint64_t{mebibytes} << 20);
        std::filesystem::remove(fifo);
        return helper->peakKilobytes() / 1024;
    };
    // A run with 1 MiB of output measures what the process itself costs, so the comparison does
    // not depend on the machine or the build.
    const long baseline = peakOf(1);
    const long peak = peakOf(1100);  // past the old fixed 1 GiB
    // The second run writes 1099 MiB more but may peak less than 96 MiB higher, which a decoder
    // holding its whole output in memory could not manage.
    EXPECT_LT(peak, baseline + 96) << "baseline " << baseline << " MiB";
    RecordProperty("peak_mib", std::to_string(peak));
    RecordProperty("baseline_mib", std::to_string(baseline));
}

}  // namespace
}  // namespace ovp
