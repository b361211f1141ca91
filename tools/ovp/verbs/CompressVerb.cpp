// `ovp compress` and `ovp decompress`: one buffer through NSData(Compression) in any of its
// five algorithms, from a file or standard input to a file or standard output. Files are
// host paths here. An output file is written atomically, so a failure leaves none behind.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/files/FileSystem.h"
#include "src/util/NSDataCompression.h"
#include "tools/ovp/VerbRegistry.h"

namespace ovp::cli {
namespace {

const std::map<std::string, CompressionType> kAlgorithmNames = {{"lz4", CompressionTypeLZ4},
                                                                {"lz4raw", CompressionTypeLZ4RAW},
                                                                {"zlib", CompressionTypeZLIB},
                                                                {"lzma", CompressionTypeLZMA},
                                                                {"lzfse", CompressionTypeLZFSE}};

struct CompressOptions {
    std::string algorithm;
    std::string input;   // empty or "-": standard input
    std::string output;  // empty or "-": standard output
};

bool isStandardStream(const std::string& path) { return path.empty() || path == "-"; }

Bytes readInput(const std::string& verb, const std::string& path) {
    if (!isStandardStream(path)) {
        auto contents = FileSystem::readFile(path);
        if (!contents) throw CommandError(verb + ": " + contents.error().description);
        return std::move(contents.value());
    }
    Bytes bytes;
    uint8_t buffer[64 * 1024];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
    if (std::ferror(stdin)) throw CommandError(verb + ": cannot read standard input: " + std::strerror(errno));
    return bytes;
}

void writeOutput(const std::string& verb, const std::string& path, const Bytes& bytes) {
    if (!isStandardStream(path)) {
        Status written = FileSystem::writeFileAtomically(path, bytes);
        if (!written) throw CommandError(verb + ": " + written.error().description);
        return;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        throw CommandError(verb + ": cannot write standard output: " + std::strerror(errno));
    }
}

void run(const std::string& verb, CompressionOperation operation, const CompressOptions& options) {
    CompressionType algorithm = kAlgorithmNames.at(options.algorithm);
    std::string inputName = isStandardStream(options.input) ? "standard input" : options.input;
    Bytes input = readInput(verb, options.input);
    if (input.empty()) throw CommandError(verb + ": " + inputName + " is empty; there is nothing to " + verb);

    auto result = NSDataCompression::dataUsingAlgorithm(input, algorithm, operation);
    if (!result) {
        // Encoding a non-empty buffer only fails when the stream cannot be set up.
        if (operation == CompressionOperationEncode) {
            throw CommandError(verb + ": cannot " + options.algorithm + "-compress " + inputName);
        }
        throw CommandError(verb + ": " + inputName + " is not " + options.algorithm +
                           " data, or it is cut short or damaged");
    }
    writeOutput(verb, options.output, *result);
}

void addVerb(CLI::App& app, const std::string& verb, CompressionOperation operation, const std::string& description) {
    auto options = std::make_shared<CompressOptions>();
    CLI::App* command = app.add_subcommand(verb, description);
    command->add_option("-a,--algorithm", options->algorithm, "lz4, lz4raw, zlib, lzma or lzfse")
        ->required()
        ->check(CLI::IsMember({"lz4", "lz4raw", "zlib", "lzma", "lzfse"}));
    command->add_option("IN", options->input, "input file (standard input when left out or \"-\")");
    command->add_option("-o,--output", options->output, "output file (standard output when left out or \"-\")");
    command->callback([verb, operation, options] { run(verb, operation, *options); });
}

const VerbRegistration registration(40, [](CLI::App& app) {
    addVerb(app, "compress", CompressionOperationEncode,
            "Compress a file as the system compression library does (raw DEFLATE for zlib, .xz for lzma)");
    addVerb(app, "decompress", CompressionOperationDecode, "Decompress a file made by `ovp compress` or a device");
});

}  // namespace
}  // namespace ovp::cli
