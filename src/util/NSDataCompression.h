// NSData(Compression): runs a byte buffer through the platform's compression streams in
// one of five algorithms, in either direction, in three shapes: buffer to buffer, buffer
// to file and file to file. Everything runs synchronously on the caller's thread, and
// each call owns its stream and its small fixed working buffers.
//
// Paths are device paths (mapped under the device root); an empty path stands for nil.
// The "system's temporary directory" of the atomic file shapes is the device's "/tmp".
// Precondition failures are programming errors and raise InternalInconsistencyException
// ("Invalid parameter not satisfying: ..."); every data or file failure answers nil/false.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionStream.h"

namespace ovp {

enum CompressionType : uint64_t {
    CompressionTypeLZ4 = 0,
    CompressionTypeLZ4RAW = 1,
    CompressionTypeZLIB = 2,
    CompressionTypeLZMA = 3,
    CompressionTypeLZFSE = 4,
};

enum CompressionOperation : uint64_t {
    CompressionOperationEncode = 0,
    CompressionOperationDecode = 1,
};

// The bounds of a shape that holds its whole output in memory (see dataUsingAlgorithm).
struct CompressionLimits {
    // Most bytes the output may have.
    uint64_t output = uint64_t{1} << 30;
    // Most working memory decoding may ask for (the LZMA dictionary size comes from the input).
    uint64_t memory = CompressionStream::kDefaultMemoryLimit;
};

// Called with the file-to-file operation's result just before it returns; may be empty.
using CompressionCompletion = std::function<void(bool succeeded)>;

class NSDataCompression {
public:
    // Working buffer sizes of the three shapes.
    static constexpr size_t kBufferOutputChunk = 1024;
    static constexpr size_t kFileOutputChunk = 4096;
    static constexpr size_t kFileToFileInputChunk = 512;
    static constexpr size_t kFileToFileOutputChunk = 2048;

    // compressedDataUsingAlgorithm: / decompressedDataUsingAlgorithm:
    static std::optional<Bytes> compressedDataUsingAlgorithm(const Bytes& self, CompressionType algorithm);
    static std::optional<Bytes> decompressedDataUsingAlgorithm(const Bytes& self, CompressionType algorithm);

    // dataUsingAlgorithm:operation: the whole output, or nil for an empty receiver, a
    // stream that cannot be set up, or input that is not (all of) a stream of the algorithm.
    // The output is held in memory, so it is bounded by the default CompressionLimits: more
    // is refused (nil) while decoding, before the memory is taken.
    static std::optional<Bytes> dataUsingAlgorithm(const Bytes& self, CompressionType algorithm,
                                                   CompressionOperation operation);
    // The same with the caller's limits; `failure` (when given) says why nil came back:
    // COMPRESSION_FAILURE_OUTPUT_LIMIT or _MEMORY_LIMIT for a passed limit, else _DAMAGED.
    static std::optional<Bytes> dataUsingAlgorithm(const Bytes& self, CompressionType algorithm,
                                                   CompressionOperation operation, const CompressionLimits& limits,
                                                   CompressionFailure* failure);

    // compressToFile:algorithm:atomically: / decompressFromFile:algorithm:atomically: (which,
    // despite its name, writes the decompressed receiver to the path).
    static bool compressToFile(const Bytes& self, const std::string& path, CompressionType algorithm, bool atomically);
    static bool decompressFromFile(const Bytes& self, const std::string& path, CompressionType algorithm,
                                   bool atomically);

    // writeToFile:operation:algorithm:atomically: streams the receiver into the file at
    // `destination`, creating its folder; the output is not held in memory, so it has no
    // limit. Atomically: through "/tmp/<last path component>",
    // then replacing the destination with it.
    static bool writeToFile(const Bytes& self, const std::string& destination, CompressionOperation operation,
                            CompressionType algorithm, bool atomically);

    // initWithdataFromArchive:usingAlgorithm: the decompressed content of the file at `path`;
    // nil when it cannot be read. (An initialiser: it has no receiver to take.)
    static std::optional<Bytes> initWithdataFromArchive(const std::string& path, CompressionType algorithm);

    // compressFile:toFile:usingAlgorithm:atomically:withCompletion:
    static bool compressFile(const std::string& source, const std::string& destination, CompressionType algorithm,
                             bool atomically, const CompressionCompletion& completion = {});
    // decompressFile:toFile:usingAlgorythm:atomically:withCompletion:
    static bool decompressFile(const std::string& source, const std::string& destination, CompressionType usingAlgorythm,
                               bool atomically, const CompressionCompletion& completion = {});
    // performCompresionOperation:usingAlgorithm:sourceFile:destinationFile:atomically:withCompletion:
    // streams the source file through in chunks of 512 bytes, in bounded memory and without
    // an output limit.
    static bool performCompresionOperation(CompressionOperation operation, CompressionType algorithm,
                                           const std::string& source, const std::string& destination,
                                           bool atomically, const CompressionCompletion& completion);

    // The system library's algorithm (4 and above: LZFSE) and direction (1: decode, else encode).
    static CompressionAlgorithm _algorithmForCompressionType(CompressionType type);
    static CompressionStreamOperation _operationForCompressionOperation(CompressionOperation operation);
};

}  // namespace ovp
