// `ovp compress` and `ovp decompress`: a file or standard input through the platform's
// compression streams in any of the five algorithms, to a file or standard output. Files are
// host paths here.
//
// With -o the data streams through in fixed-size chunks, so a file of any size (or a stream
// that expands to any size) goes through in bounded memory (lz4raw aside: one bare block has
// no end marker and liblz4 decodes it whole); the output is an OutputFile (a
// regular file appears whole or not at all; a device or FIFO is written in place). Standard
// output gets nothing unless everything decoded, so the result is gathered in memory first,
// within --max-output bytes (decoding refuses more, while it decodes, before taking memory for
// it) and 256 MiB of decoder working memory. An LZFSE file within that working memory is
// read and decoded whole for standard output; other LZFSE input (a pipe) goes straight through
// the stream decoder in large reads.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/HugePages.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/OutputFile.h"
#include "platform/media/compression/CompressionPump.h"
#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseStreamDecoder.h"
#include "src/util/NSDataCompression.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

const std::map<std::string, CompressionType> kAlgorithmNames = {{"lz4", CompressionTypeLZ4},
                                                                {"lz4raw", CompressionTypeLZ4RAW},
                                                                {"zlib", CompressionTypeZLIB},
                                                                {"lzma", CompressionTypeLZMA},
                                                                {"lzfse", CompressionTypeLZFSE}};

// Output gathered for standard output unless --max-output says otherwise.
constexpr uint64_t kDefaultMaxOutput = uint64_t{1} << 30;
constexpr size_t kChunk = 64 * 1024;

struct CompressOptions {
    std::string algorithm;
    std::string input;   // empty or "-": standard input
    std::string output;  // empty or "-": standard output
    std::string maxOutput;
};

bool isStandardStream(const std::string& path) { return path.empty() || path == "-"; }

std::string describeBytes(uint64_t bytes) {
    if (bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (uint64_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// "1048576", "64K", "512M", "2G" (binary units).
uint64_t parseSize(const std::string& verb, const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    const std::string unit = text.substr(digits);
    int shift = unit.empty() ? 0 : unit == "K" ? 10 : unit == "M" ? 20 : unit == "G" ? 30 : -1;
    if (digits == 0 || digits > 15 || shift < 0) {
        throw CommandError(verb + ": --max-output takes a byte count such as 1048576, 64K, 512M or 2G, not \"" +
                           text + "\"");
    }
    const uint64_t value = std::stoull(text.substr(0, digits)) << shift;
    if (value == 0) throw CommandError(verb + ": --max-output must be more than 0");
    return value;
}

// The input, read in chunks: a file or standard input.
class Input {
public:
    Input(const std::string& verb, const std::string& path) : name_(isStandardStream(path) ? "standard input" : path) {
        if (isStandardStream(path)) {
            file_ = stdin;
            return;
        }
        if (FileSystem::isDirectory(path)) {
            throw CommandError(verb + ": " + FileSystem::posixError(EISDIR, "cannot read", path).description);
        }
        file_ = std::fopen(path.c_str(), "rb");
        if (!file_) throw CommandError(verb + ": " + FileSystem::posixError(errno, "cannot read", path).description);
        owned_ = true;
    }
    ~Input() {
        if (owned_) std::fclose(file_);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The whole input when it is a regular file of at most `limit` bytes (nothing is read
    // otherwise); throws when reading fails.
    std::optional<Bytes> readWhole(const std::string& verb, uint64_t limit) {
        struct stat info {};
        if (!owned_ || ::fstat(::fileno(file_), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
        if (static_cast<uint64_t>(info.st_size) > limit) return std::nullopt;
        Bytes bytes;
        bytes.reserve(static_cast<size_t>(info.st_size));
        HugePages::advise(bytes.data(), bytes.capacity());
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t count = std::fread(bytes.data(), 1, bytes.size(), file_);
        // A file that grew since it was measured: the rest as it comes, within the limit.
        uint8_t more[4096];
        for (size_t extra; !std::ferror(file_) && (extra = std::fread(more, 1, sizeof more, file_)) > 0;) {
            if (bytes.size() + extra > limit) {
                throw CommandError(verb + ": " + name_ + " grew past " + describeBytes(limit) + " while being read");
            }
            bytes.insert(bytes.end(), more, more + extra);
            count += extra;
        }
        if (std::ferror(file_)) {
            throw CommandError(verb + ": cannot read " + name_ + ": " + std::strerror(errno));
        }
        bytes.resize(count);
        total_ = count;
        return bytes;
    }

    std::optional<size_t> read(uint8_t* buffer, size_t size) {
        const size_t count = std::fread(buffer, 1, size, file_);
        if (count == 0 && std::ferror(file_)) return std::nullopt;
        total_ += count;
        return count;
    }
    const std::string& name() const { return name_; }
    uint64_t total() const { return total_; }

private:
    std::string name_;
    std::FILE* file_ = nullptr;
    bool owned_ = false;
    uint64_t total_ = 0;
};

[[noreturn]] void failOverOutputLimit(const std::string& verb, bool encode, const Input& input, uint64_t maxOutput) {
    throw CommandError(verb + ": " + (encode ? "compressing " + input.name() + " gives" : input.name() + " decodes to") +
                       " more than " + describeBytes(maxOutput) +
                       ", the limit for standard output; write it to a file with -o, or raise the "
                       "limit with --max-output");
}

[[noreturn]] void failDamaged(const std::string& verb, const CompressOptions& options, const Input& input) {
    throw CommandError(verb + ": " + input.name() + " is not " + options.algorithm +
                       " data, or it is cut short or damaged");
}

void writeStandardOutput(const std::string& verb, const Bytes& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        throw CommandError(verb + ": cannot write standard output: " + std::strerror(errno));
    }
}

// LZFSE for standard output from a file that fits the decoder's working memory: the whole
// stream at once, decoded straight into the output, which the block headers let it size once,
// and written with one call. The streaming way copies every byte twice more on its way out
// and grows the gathered output as it comes. False when the input is not such a file.
bool decodeWholeLzfse(const std::string& verb, const CompressOptions& options, Input& input, uint64_t maxOutput) {
    std::optional<Bytes> stream = input.readWhole(verb, CompressionStream::kDefaultMemoryLimit);
    if (!stream) return false;
    if (stream->empty()) throw CommandError(verb + ": " + input.name() + " is empty; there is nothing to " + verb);
    Bytes decoded;
    const LzfseDecoder::Outcome outcome = LzfseDecoder::decode(
        stream->data(), stream->size(), decoded, static_cast<size_t>(std::min<uint64_t>(maxOutput, SIZE_MAX)));
    if (outcome.status != LzfseDecoder::Status::Complete) {
        if (outcome.overLimit) failOverOutputLimit(verb, false, input, maxOutput);
        failDamaged(verb, options, input);
    }
    Bytes().swap(*stream);  // not held while the output is written
    writeStandardOutput(verb, decoded);
    return true;
}

// Appends to output that grows to an unknown size, at most `limit`: each larger buffer is taken
// at twice the size (within the limit) and backed by huge pages, whose first touch costs one
// fault per 2 MiB instead of per 4 KiB (on this path, faults cost more than decoding).
void append(Bytes& output, const uint8_t* data, size_t size, uint64_t limit) {
    if (output.capacity() - output.size() < size) {
        const uint64_t doubled = std::max<uint64_t>(output.capacity() * uint64_t{2}, HugePages::kSmallest);
        Bytes larger;
        larger.reserve(static_cast<size_t>(std::max<uint64_t>(output.size() + size, std::min(doubled, limit))));
        HugePages::advise(larger.data(), larger.capacity());
        larger.assign(output.begin(), output.end());
        output.swap(larger);
    }
    output.insert(output.end(), data, data + size);
}

// LZFSE for standard output from a pipe (or a file past the working memory): the stream
// decoder fed large reads, its output taken straight into what is gathered, with none of the
// compression stream's fixed-size chunks and copies between. Held: the block not yet whole
// (within the working memory), the decoder's window and batch, and the output (--max-output).
void decodeLzfseStream(const std::string& verb, const CompressOptions& options, Input& input, uint64_t maxOutput) {
    constexpr size_t kRead = size_t{1} << 20;
    LzfseStreamDecoder decoder(maxOutput);
    Bytes held;
    size_t start = 0;
    Bytes gathered;
    for (bool ended = false;;) {
        size_t used = 0;
        const LzfseStreamDecoder::Status status = decoder.decode(held.data() + start, held.size() - start, used);
        start += used;
        append(gathered, decoder.pending(), decoder.pendingSize(), maxOutput);
        decoder.take(decoder.pendingSize());
        if (status == LzfseStreamDecoder::Status::Complete) break;
        if (status == LzfseStreamDecoder::Status::TooLarge) failOverOutputLimit(verb, false, input, maxOutput);
        if (status == LzfseStreamDecoder::Status::Corrupt) failDamaged(verb, options, input);
        if (status == LzfseStreamDecoder::Status::OutputReady) continue;
        if (ended) {
            if (input.total() == 0) throw CommandError(verb + ": " + input.name() + " is empty; there is nothing to " + verb);
            failDamaged(verb, options, input);  // cut short
        }
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(start));
        start = 0;
        if (held.size() + kRead > CompressionStream::kDefaultMemoryLimit) {
            throw CommandError(verb + ": " + input.name() + " needs more than " +
                               describeBytes(CompressionStream::kDefaultMemoryLimit) +
                               " of decoder memory, the limit while the output is held for standard output; "
                               "write it to a file with -o");
        }
        const size_t before = held.size();
        held.resize(before + kRead);
        auto got = input.read(held.data() + before, kRead);
        if (!got) throw CommandError(verb + ": cannot read " + input.name() + ": " + std::strerror(errno));
        held.resize(before + *got);
        ended = *got == 0;
    }
    Bytes().swap(held);
    writeStandardOutput(verb, gathered);
}

void run(const std::string& verb, CompressionOperation operation, const CompressOptions& options) {
    const CompressionType algorithm = kAlgorithmNames.at(options.algorithm);
    const bool encode = operation == CompressionOperationEncode;
    const bool toStandardOutput = isStandardStream(options.output);
    const uint64_t maxOutput = options.maxOutput.empty() ? kDefaultMaxOutput : parseSize(verb, options.maxOutput);
    Input input(verb, options.input);
    if (!encode && toStandardOutput && algorithm == CompressionTypeLZFSE) {
        if (!decodeWholeLzfse(verb, options, input, maxOutput)) decodeLzfseStream(verb, options, input, maxOutput);
        return;
    }

    // The output goes to an OutputFile, or is gathered for standard output.
    std::unique_ptr<OutputFile> file;
    if (!toStandardOutput) {
        auto opened = OutputFile::open(options.output);
        if (!opened) throw CommandError(verb + ": " + opened.error().description);
        file = std::move(*opened);
    }
    Bytes gathered;
    std::optional<Error> writeError;

    CompressionStream stream;
    if (toStandardOutput) {
        stream.output_limit = maxOutput;  // the memory limit keeps its in-memory default
    } else {
        stream.output_limit = std::numeric_limits<uint64_t>::max();
        stream.memory_limit = std::numeric_limits<uint64_t>::max();
    }
    if (stream.init(NSDataCompression::_operationForCompressionOperation(operation),
                    NSDataCompression::_algorithmForCompressionType(algorithm)) != COMPRESSION_STATUS_OK) {
        throw CommandError(verb + ": cannot set up " + options.algorithm);
    }
    const auto read = [&](uint8_t* buffer, size_t size) { return input.read(buffer, size); };
    const auto write = [&](const uint8_t* data, size_t size) {
        if (!file) {
            gathered.insert(gathered.end(), data, data + size);
            return true;
        }
        Status written = file->write({data, size});
        if (!written) writeError = written.error();
        return static_cast<bool>(written);
    };
    const CompressionPump::Outcome outcome = CompressionPump::run(stream, encode, read, write, kChunk, kChunk);

    if (input.total() == 0) throw CommandError(verb + ": " + input.name() + " is empty; there is nothing to " + verb);
    switch (outcome) {
        case CompressionPump::Outcome::Done: break;
        case CompressionPump::Outcome::ReadFailed:
            throw CommandError(verb + ": cannot read " + input.name() + ": " + std::strerror(errno));
        case CompressionPump::Outcome::WriteFailed:
            throw CommandError(verb + ": " + (writeError ? writeError->description : "cannot write the output"));
        case CompressionPump::Outcome::StreamFailed:
        case CompressionPump::Outcome::CutShort:
            if (stream.failure == COMPRESSION_FAILURE_OUTPUT_LIMIT) failOverOutputLimit(verb, encode, input, maxOutput);
            if (encode) throw CommandError(verb + ": cannot " + options.algorithm + "-compress " + input.name());
            if (stream.failure == COMPRESSION_FAILURE_MEMORY_LIMIT) {
                throw CommandError(verb + ": " + input.name() + " needs more than " +
                                   describeBytes(stream.memory_limit) +
                                   " of decoder memory, the limit while the output is held for standard output; "
                                   "write it to a file with -o");
            }
            failDamaged(verb, options, input);
    }

    if (file) {
        if (Status committed = file->commit(); !committed) throw CommandError(verb + ": " + committed.error().description);
        return;
    }
    writeStandardOutput(verb, gathered);
}

void addVerb(CLI::App& app, const std::string& verb, CompressionOperation operation, const std::string& description) {
    auto options = std::make_shared<CompressOptions>();
    CLI::App* command = app.add_subcommand(verb, description);
    command->add_option("-a,--algorithm", options->algorithm, "lz4, lz4raw, zlib, lzma or lzfse")
        ->required()
        ->check(CLI::IsMember({"lz4", "lz4raw", "zlib", "lzma", "lzfse"}));
    command->add_option("IN", options->input, "input file (standard input when left out or \"-\")");
    command->add_option("-o,--output", options->output,
                        "output file (standard output when left out or \"-\"); streamed, with no size limit");
    command->add_option("--max-output", options->maxOutput,
                        "largest output written to standard output, such as 512M or 4G (default 1G); "
                        "output to a file (-o) has no limit");
    command->callback([verb, operation, options] { run(verb, operation, *options); });
}

const VerbRegistration registration(40, {"compress", "decompress"}, [](CLI::App& app) {
    addVerb(app, "compress", CompressionOperationEncode,
            "Compress a file as the system compression library does (raw DEFLATE for zlib, .xz for lzma)");
    addVerb(app, "decompress", CompressionOperationDecode, "Decompress a file made by `ovp compress` or a device");
});

}  // namespace
}  // namespace ovp::cli
