// NSData(Compression): the three shapes over CompressionStream.
#include "src/util/NSDataCompression.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/foundation/Assertion.h"
#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileManager.h"
#include "platform/foundation/files/PathUtilities.h"
#include "platform/media/compression/CompressionPump.h"

namespace ovp {

namespace {

// Compresses or decompresses bytes held in memory or in a file by pushing them through one
// CompressionStream per call. Arguments are checked first, and the stream's limits are set before
// init. After that, pumpWholeInput drains a stream that already holds all its input, or
// CompressionPump feeds it piece by piece through read and write callbacks for file to file.
// Output kept in memory is limited, while output to a file leaves chunk by chunk with the limits
// lifted. An atomic write fills a temporary target and replaces the destination only once that
// target has closed without error.
void checkPreconditions(CompressionOperation operation, CompressionType algorithm) {
    OVP_PARAMETER_ASSERT(operation == CompressionOperationDecode || operation == CompressionOperationEncode);
    OVP_PARAMETER_ASSERT(algorithm == CompressionTypeLZ4 || algorithm == CompressionTypeLZMA ||
                         algorithm == CompressionTypeZLIB || algorithm == CompressionTypeLZFSE ||
                         algorithm == CompressionTypeLZ4RAW);
}

// A host file opened for one direction, closed when it goes away.
class OpenFile {
public:
    // A path with no host mapping and a failed fopen both leave file_ null. Callers must test the
    // object before read or write, which hand file_ to stdio unchecked.
    OpenFile(const std::string& devicePath, const char* mode) {
        auto host = DeviceRoot::hostPath(devicePath);
        if (host) file_ = std::fopen(host->c_str(), mode);
    }
    ~OpenFile() { close(); }
    // Each object owns its FILE; a copy would close the same handle a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    explicit operator bool() const { return file_ != nullptr; }

    bool write(const uint8_t* data, size_t size) {
        // A stream can end with nothing left in the chunk, so size 0 counts as written. A short
        // count, such as 1000 of 4096 bytes, is a failure.
        return size == 0 || std::fwrite(data, 1, size, file_) == size;
    }
    // Fills as much of the buffer as the file holds; `failed` reports a read error.
    size_t read(uint8_t* data, size_t size, bool& failed) {
        // A short count can mean end of file or an error, so ferror has to decide; a count of 0
        // with `failed` false is the plain end.
        size_t count = std::fread(data, 1, size, file_);
        failed = std::ferror(file_) != 0;
        return count;
    }
    // Flushes and closes; false when anything written did not reach the file.
    bool close() {
        if (!file_) return true;
        // stdio buffers writes, so an error may first show here even though each fwrite succeeded.
        // Writers therefore have to use this result.
        bool ok = std::fclose(file_) == 0;
        // Clearing the pointer makes a later close, including the destructor's, a no-op that
        // returns true.
        file_ = nullptr;
        return ok;
    }

private:
    std::FILE* file_ = nullptr;
};

// Where a file shape writes: the destination itself, or "/tmp/<last path component>".
std::string targetPath(const std::string& destination, bool atomically) {
    // A direct write truncates the destination on opening, so a failure part-way leaves a partial
    // file there. With atomically set, "/var/a/list.z" is written as "/tmp/list.z" and the old
    // destination stays until the replacement.
    if (!atomically) return destination;
    return PathUtilities::stringByAppendingPathComponent(FileManager::defaultManager().temporaryDirectory(),
                                                         PathUtilities::lastPathComponent(destination));
}

bool sameFile(const std::string& first, const std::string& second) {
    auto firstHost = DeviceRoot::hostPath(first);
    auto secondHost = DeviceRoot::hostPath(second);
    if (!firstHost || !secondHost) return false;
    std::error_code ignored;
    // Compares the files themselves, not the spelling of their paths, so links to one file match.
    // An error, as when the target does not exist yet, gives false.
    return std::filesystem::equivalent(*firstHost, *secondHost, ignored);
}

void createParentDirectory(const std::string& destination) {
    // The result is not checked. A direct write into a missing folder then fails at fopen; an
    // atomic one needs this folder only for the final replacement.
    FileManager::defaultManager().createDirectoryAtPath(PathUtilities::stringByDeletingLastPathComponent(destination),
                                                        true, nullptr);
}

// The file shapes stream their output, so they need no bound on it or on the working memory.
void unlimit(CompressionStream& stream) {
    stream.output_limit = std::numeric_limits<uint64_t>::max();
    stream.memory_limit = std::numeric_limits<uint64_t>::max();
}

// Runs a stream that already holds its whole input to its end, handing each full chunk
// (and at the end the filled part) to `sink`. False on a stream error, a sink failure or
// a step without progress: with all input given, that is input cut short.
template <typename Sink>
bool pumpWholeInput(CompressionStream& stream, int flags, std::vector<uint8_t>& chunk, Sink&& sink) {
    // process moves dst_ptr and lowers dst_size as it writes, so the filled part of the chunk is
    // always chunk.size() - dst_size.
    stream.dst_ptr = chunk.data();
    stream.dst_size = chunk.size();
    for (;;) {
        size_t sourceBefore = stream.src_size;
        size_t destinationBefore = stream.dst_size;
        CompressionStatus status = stream.process(flags);
        if (status == COMPRESSION_STATUS_ERROR) return false;
        // With a 4096-byte chunk and dst_size at 4000, the last 96 bytes go out. If the chunk was
        // emptied just before the end, the sink gets size 0.
        if (status == COMPRESSION_STATUS_END) return sink(chunk.data(), chunk.size() - stream.dst_size);
        // Without this test, a truncated stream that keeps answering neither error nor end would
        // loop forever.
        if (stream.src_size == sourceBefore && stream.dst_size == destinationBefore) return false;
        // 10000 bytes of output through a 4096-byte chunk reach the sink as 4096, 4096 and 1808.
        // The cursor must be reset before the next step: with no room left, that step could make
        // no progress and would be taken for cut-off input.
        if (stream.dst_size == 0) {
            if (!sink(chunk.data(), chunk.size())) return false;
            stream.dst_ptr = chunk.data();
            stream.dst_size = chunk.size();
        }
    }
}

}  // namespace

std::optional<Bytes> NSDataCompression::compressedDataUsingAlgorithm(const Bytes& self, CompressionType algorithm) {
    return dataUsingAlgorithm(self, algorithm, CompressionOperationEncode);
}

std::optional<Bytes> NSDataCompression::decompressedDataUsingAlgorithm(const Bytes& self, CompressionType algorithm) {
    return dataUsingAlgorithm(self, algorithm, CompressionOperationDecode);
}

std::optional<Bytes> NSDataCompression::dataUsingAlgorithm(const Bytes& self, CompressionType algorithm,
                                                           CompressionOperation operation) {
    // The null pointer drops the failure reason, so callers of this form cannot tell a passed
    // limit from damaged input.
    return dataUsingAlgorithm(self, algorithm, operation, CompressionLimits{}, nullptr);
}

std::optional<Bytes> NSDataCompression::dataUsingAlgorithm(const Bytes& self, CompressionType algorithm,
                                                           CompressionOperation operation,
                                                           const CompressionLimits& limits,
                                                           CompressionFailure* failure) {
    checkPreconditions(operation, algorithm);
    auto fail = [&](CompressionFailure why) -> std::optional<Bytes> {
        // Written on failure only; after a success the caller's variable keeps its old value.
        if (failure) *failure = why;
        return std::nullopt;
    };
    // Empty input is refused in both directions, so encoding nothing gives nil and not an empty
    // archive.
    if (self.empty()) return fail(COMPRESSION_FAILURE_DAMAGED);
    // Encoding has the whole input at hand from the first step; decoding takes no flags.
    int flags = operation == CompressionOperationEncode ? COMPRESSION_STREAM_FINALIZE : 0;

    CompressionStream stream;
    stream.output_limit = limits.output;
    stream.memory_limit = limits.memory;
    if (stream.init(_operationForCompressionOperation(operation), _algorithmForCompressionType(algorithm)) !=
        COMPRESSION_STATUS_OK) {
        return fail(COMPRESSION_FAILURE_DAMAGED);
    }
    // The stream reads straight from self without a copy, which holds because the work finishes
    // before this call returns.
    stream.src_ptr = self.data();
    stream.src_size = self.size();
    std::vector<uint8_t> chunk(kBufferOutputChunk);
    Bytes output;
    // This sink cannot fail, so a false result means a stream error or input cut short.
    bool ok = pumpWholeInput(stream, flags, chunk, [&](const uint8_t* data, size_t size) {
        output.insert(output.end(), data, data + size);
        return true;
    });
    // Taken before destroy, so the reason does not depend on what destroy leaves in the stream.
    const CompressionFailure why = stream.failure;
    stream.destroy();
    // Cut-off input can stop the pump with no failure recorded in the stream; NONE is then
    // reported as DAMAGED. Output gathered so far is discarded.
    if (!ok) return fail(why == COMPRESSION_FAILURE_NONE ? COMPRESSION_FAILURE_DAMAGED : why);
    return output;
}

bool NSDataCompression::compressToFile(const Bytes& self, const std::string& path, CompressionType algorithm,
                                       bool atomically) {
    return writeToFile(self, path, CompressionOperationEncode, algorithm, atomically);
}

bool NSDataCompression::decompressFromFile(const Bytes& self, const std::string& path, CompressionType algorithm,
                                           bool atomically) {
    return writeToFile(self, path, CompressionOperationDecode, algorithm, atomically);
}

bool NSDataCompression::writeToFile(const Bytes& self, const std::string& destination, CompressionOperation operation,
                                    CompressionType algorithm, bool atomically) {
    checkPreconditions(operation, algorithm);
    OVP_PARAMETER_ASSERT_TEXT(!destination.empty(), "destination != nil");
    // Returns before any file is opened, so an empty receiver leaves an existing destination as it
    // was.
    if (self.empty()) return false;
    int flags = operation == CompressionOperationEncode ? COMPRESSION_STREAM_FINALIZE : 0;

    CompressionStream stream;
    unlimit(stream);
    // Set up before the target is opened, so a failed init does not truncate a file.
    if (stream.init(_operationForCompressionOperation(operation), _algorithmForCompressionType(algorithm)) !=
        COMPRESSION_STATUS_OK) {
        return false;
    }
    std::string target = targetPath(destination, atomically);
    createParentDirectory(destination);
    // Unlike the system's version, a file that cannot be created, written or moved into
    // place fails the operation instead of being reported as written.
    OpenFile file(target, "wb");
    if (!file) return false;

    stream.src_ptr = self.data();
    stream.src_size = self.size();
    std::vector<uint8_t> chunk(kFileOutputChunk);
    bool ok = pumpWholeInput(stream, flags, chunk,
                             [&](const uint8_t* data, size_t size) { return file.write(data, size); });
    // close stands on the left so that it runs even when pumping failed; a failed flush turns
    // success into failure. It must also come before the replacement, which needs the complete
    // file.
    ok = file.close() && ok;
    stream.destroy();
    if (!ok) return false;
    if (atomically) return FileManager::defaultManager().replaceItemAtPath(destination, target);
    return true;
}

std::optional<Bytes> NSDataCompression::initWithdataFromArchive(const std::string& path, CompressionType algorithm) {
    // Checked before the file is read, so a bad algorithm raises even when the path is unreadable.
    checkPreconditions(CompressionOperationDecode, algorithm);
    std::optional<Bytes> contents = FileManager::defaultManager().contentsAtPath(path);
    if (!contents) return std::nullopt;
    // The result is held in memory, so the default limits apply, 1 GiB (1 << 30 bytes) of output
    // among them.
    return dataUsingAlgorithm(*contents, algorithm, CompressionOperationDecode);
}

bool NSDataCompression::compressFile(const std::string& source, const std::string& destination,
                                     CompressionType algorithm, bool atomically, const CompressionCompletion& completion) {
    return performCompresionOperation(CompressionOperationEncode, algorithm, source, destination, atomically,
                                      completion);
}

bool NSDataCompression::decompressFile(const std::string& source, const std::string& destination,
                                       CompressionType usingAlgorythm, bool atomically,
                                       const CompressionCompletion& completion) {
    return performCompresionOperation(CompressionOperationDecode, usingAlgorythm, source, destination, atomically,
                                      completion);
}

bool NSDataCompression::performCompresionOperation(CompressionOperation operation, CompressionType algorithm,
                                                   const std::string& source, const std::string& destination,
                                                   bool atomically, const CompressionCompletion& completion) {
    checkPreconditions(operation, algorithm);
    OVP_PARAMETER_ASSERT_TEXT(!source.empty(), "source != nil");
    OVP_PARAMETER_ASSERT_TEXT(!destination.empty(), "destination != nil");

    // Each return below goes through finish, so a given completion runs exactly once. Keep new
    // exits on this path; precondition failures raise earlier and never reach it.
    auto finish = [&](bool result) {
        if (completion) completion(result);
        return result;
    };

    std::string target = targetPath(destination, atomically);
    createParentDirectory(destination);

    CompressionStream stream;
    unlimit(stream);
    if (stream.init(_operationForCompressionOperation(operation), _algorithmForCompressionType(algorithm)) !=
        COMPRESSION_STATUS_OK) {
        return finish(false);
    }
    // Opening the target empties it; when it is the source itself (the same path, or an
    // atomic write whose "/tmp/<name>" is the source) that would destroy the input.
    if (sameFile(source, target)) return finish(false);
    OpenFile input(source, "rb");
    if (!input) return finish(false);
    OpenFile output(target, "wb");
    if (!output) return finish(false);

    const auto read = [&](uint8_t* buffer, size_t size) -> std::optional<size_t> {
        bool failed = false;
        size_t count = input.read(buffer, size, failed);
        // An empty optional keeps a read error apart from a count of 0, so a failing disk is not
        // mistaken for the end of the input.
        if (failed) return std::nullopt;
        return count;
    };
    const auto write = [&](const uint8_t* data, size_t size) { return output.write(data, size); };
    // Input arrives here in 512-byte pieces, so pumpWholeInput, which takes a step without
    // progress as truncation, does not fit. An outcome other than Done is a failure.
    bool ok = CompressionPump::run(stream, operation == CompressionOperationEncode, read, write,
                                   kFileToFileInputChunk, kFileToFileOutputChunk) == CompressionPump::Outcome::Done;
    // An atomic call may name one file as source and destination, since only the target is
    // compared with the source. The input is therefore closed before that file is replaced.
    input.close();
    ok = output.close() && ok;
    stream.destroy();
    if (ok && atomically) ok = FileManager::defaultManager().replaceItemAtPath(destination, target);
    return finish(ok);
}

CompressionAlgorithm NSDataCompression::_algorithmForCompressionType(CompressionType type) {
    switch (type) {
        case CompressionTypeLZ4: return COMPRESSION_LZ4;
        case CompressionTypeLZ4RAW: return COMPRESSION_LZ4_RAW;
        case CompressionTypeZLIB: return COMPRESSION_ZLIB;
        case CompressionTypeLZMA: return COMPRESSION_LZMA;
        // After checkPreconditions only LZFSE gets here. A new type needs a case above as well as
        // an entry in that check, or it would silently run as LZFSE.
        default: return COMPRESSION_LZFSE;
    }
}

CompressionStreamOperation NSDataCompression::_operationForCompressionOperation(CompressionOperation operation) {
    // A value other than Decode encodes, so the callers' precondition check is what rejects
    // unknown operations.
    return operation == CompressionOperationDecode ? COMPRESSION_STREAM_DECODE : COMPRESSION_STREAM_ENCODE;
}

}  // namespace ovp
