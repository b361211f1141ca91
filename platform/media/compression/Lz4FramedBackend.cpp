// COMPRESSION_LZ4: the system library's LZ4 frame around liblz4 blocks.
#include "platform/media/compression/Lz4FramedBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/media/compression/Lz4BlockScanner.h"

namespace ovp {

namespace {

// Encodes and decodes a chain of LZ4 blocks, each behind a header of little-endian words that
// begins with a magic, up to a closing end magic. Encoded blocks and decoded compressed blocks go
// through pending_, which is drained before any further work, so the destination may be smaller
// than a block. The encoder fills two buffers in turn and emits a block when one is full or the
// input is finalized. The decoder moves between header, plain and compressed phases and keeps
// recent output as history for later matches.
uint32_t readU32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void appendU32(Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Bytes that follow the magic in each block's header.
size_t headerSize(uint32_t magic) {
    // The sizes count the magic's own 4 bytes: a compressed block has magic, decoded size and
    // encoded size, 12 in all, and a plain one has no encoded size.
    switch (magic) {
        case Lz4FramedBackend::kCompressedMagic: return 12;
        case Lz4FramedBackend::kPlainMagic: return 8;
        case Lz4FramedBackend::kEndMagic: return 4;
    }
    // Zero marks an unknown magic, which readHeader() refuses.
    return 0;
}

}  // namespace

Lz4FramedBackend::Lz4FramedBackend(bool encode) : encode_(encode) {
    if (encode_) {
        // May return null when memory is short; process() then answers ERROR for each step.
        lz4_ = LZ4_createStream();
        for (auto& block : blocks_) block.resize(kBlockSize);
    }
}

Lz4FramedBackend::~Lz4FramedBackend() {
    if (lz4_) LZ4_freeStream(lz4_);
}

CompressionStatus Lz4FramedBackend::process(CompressionStream& stream, bool finalize) {
    if (encode_ && !lz4_) return COMPRESSION_STATUS_ERROR;
    return encode_ ? encodeStep(stream, finalize) : decodeStep(stream);
}

CompressionStatus Lz4FramedBackend::encodeStep(CompressionStream& stream, bool finalize) {
    for (;;) {
        if (!pending_.drainInto(stream)) return COMPRESSION_STATUS_OK;
        if (ended_) return COMPRESSION_STATUS_END;

        size_t count = std::min(stream.src_size, kBlockSize - filled_);
        if (count > 0) {
            std::memcpy(blocks_[current_].data() + filled_, stream.src_ptr, count);
            filled_ += count;
            stream.src_ptr += count;
            stream.src_size -= count;
        }
        // Going round again drains the block before more input is taken. emitBlock() assigns to
        // pending_, so anything still waiting there would be lost.
        if (filled_ == kBlockSize) {
            emitBlock();
            continue;
        }
        if (!finalize) return COMPRESSION_STATUS_OK;  // the source is used up; wait for more
        // Empty input skips this and yields the end magic alone.
        if (filled_ > 0) emitBlock();
        Bytes end;
        appendU32(end, kEndMagic);
        // Appended, not assigned, because the last block may have just been put there.
        pending_.append(end.data(), end.size());
        ended_ = true;
    }
}

void Lz4FramedBackend::emitBlock() {
    const Bytes& block = blocks_[current_];
    int inputSize = static_cast<int>(filled_);
    Bytes out;
    // The first 12 bytes are left free for the header, whose encoded size is known only after
    // compression.
    out.resize(12 + static_cast<size_t>(LZ4_compressBound(inputSize)));
    // liblz4 refers back to the previous block where it lies in memory, so that buffer must stay
    // unchanged during this call.
    int compressed = LZ4_compress_fast_continue(lz4_, reinterpret_cast<const char*>(block.data()),
                                                reinterpret_cast<char*>(out.data() + 12), inputSize,
                                                LZ4_compressBound(inputSize), 1);
    // Zero means that compression failed; a result no smaller than the input gains nothing. Both
    // cases are stored plain.
    if (compressed > 0 && compressed < inputSize) {
        out.resize(12 + static_cast<size_t>(compressed));
        Bytes header;
        appendU32(header, kCompressedMagic);
        appendU32(header, static_cast<uint32_t>(filled_));
        appendU32(header, static_cast<uint32_t>(compressed));
        std::memcpy(out.data(), header.data(), header.size());
    } else {
        // Stored plain. The next block then starts without a dictionary, so that it never
        // reaches into plain bytes (decoders agree on compressed history; plain blocks as
        // history are less certain).
        out.clear();
        appendU32(out, kPlainMagic);
        appendU32(out, static_cast<uint32_t>(filled_));
        out.insert(out.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(filled_));
        LZ4_resetStream_fast(lz4_);
    }
    pending_.assign(std::move(out));
    // Switches to the other buffer, leaving the block just emitted intact as the dictionary for
    // the next.
    current_ ^= 1;
    filled_ = 0;
}

CompressionStatus Lz4FramedBackend::decodeStep(CompressionStream& stream) {
    for (;;) {
        if (!pending_.drainInto(stream)) return COMPRESSION_STATUS_OK;
        if (ended_) return COMPRESSION_STATUS_END;

        switch (phase_) {
            case Phase::Header: {
                size_t before = stream.src_size;
                if (!readHeader(stream)) return COMPRESSION_STATUS_ERROR;
                // Only a call that consumed nothing waits for input. An empty plain block also
                // leaves the phase at Header, but it used up bytes, so the loop goes on to the
                // next header.
                if (phase_ == Phase::Header && !ended_ && stream.src_size == before) return COMPRESSION_STATUS_OK;
                break;
            }
            case Phase::Plain: {
                // Plain bytes go straight from source to destination.
                size_t count = std::min({size_t{remaining_}, stream.src_size, stream.dst_size});
                // Either the source is empty or the destination is full; remaining_ is above zero
                // throughout this phase.
                if (count == 0) return COMPRESSION_STATUS_OK;
                std::memcpy(stream.dst_ptr, stream.src_ptr, count);
                remember(stream.src_ptr, count);
                stream.src_ptr += count;
                stream.src_size -= count;
                stream.dst_ptr += count;
                stream.dst_size -= count;
                remaining_ -= static_cast<uint32_t>(count);
                if (remaining_ == 0) phase_ = Phase::Header;
                break;
            }
            case Phase::Compressed: {
                size_t count = std::min(size_t{remaining_}, stream.src_size);
                // The block may arrive in pieces over many steps; it is decoded only once
                // complete.
                encoded_.insert(encoded_.end(), stream.src_ptr, stream.src_ptr + count);
                stream.src_ptr += count;
                stream.src_size -= count;
                remaining_ -= static_cast<uint32_t>(count);
                if (remaining_ > 0) return COMPRESSION_STATUS_OK;
                if (!decodeBlock()) return COMPRESSION_STATUS_ERROR;
                phase_ = Phase::Header;
                break;
            }
        }
    }
}

// Gathers a block header; false for an unknown magic or impossible sizes.
bool Lz4FramedBackend::readHeader(CompressionStream& stream) {
    // A header may be split across steps. Until the 4 magic bytes are in, its full length is
    // unknown; headerFilled_ carries the progress over.
    size_t need = headerFilled_ < 4 ? 4 : headerSize(readU32(header_.data()));
    while (headerFilled_ < need && stream.src_size > 0) {
        header_[headerFilled_++] = *stream.src_ptr++;
        --stream.src_size;
        if (headerFilled_ == 4) {
            need = headerSize(readU32(header_.data()));
            if (need == 0) return false;
        }
    }
    // True here means incomplete, not failed; the phase is unchanged.
    if (headerFilled_ < need) return true;

    headerFilled_ = 0;
    switch (readU32(header_.data())) {
        case kEndMagic: ended_ = true; return true;
        case kPlainMagic:
            remaining_ = readU32(header_.data() + 4);
            // An empty plain block goes straight to the next header, as the Plain phase would wait
            // forever with nothing left to copy.
            phase_ = remaining_ > 0 ? Phase::Plain : Phase::Header;
            return true;
        default: break;
    }
    decodedSize_ = readU32(header_.data() + 4);
    remaining_ = readU32(header_.data() + 8);
    // An LZ4 block expands at most about 255 times; both sizes are checked before any
    // memory is set aside for them.
    if (decodedSize_ > kMaxDecodedBlockSize || remaining_ == 0) return false;
    // The limit on decodedSize_ has to be tested first, since this call takes an int.
    if (remaining_ > static_cast<uint32_t>(LZ4_compressBound(static_cast<int>(decodedSize_)))) return false;
    // With 10 encoded bytes, 2566 decoded bytes pass and 2567 are refused. The product is taken in
    // 64 bits so that it cannot wrap.
    if (uint64_t{decodedSize_} > uint64_t{remaining_} * 255 + 16) return false;
    encoded_.clear();
    encoded_.reserve(remaining_);
    phase_ = Phase::Compressed;
    return true;
}

// Decodes the gathered block with the history as liblz4's external dictionary. The scan
// first checks the block's size and offsets against the header.
bool Lz4FramedBackend::decodeBlock() {
    std::optional<size_t> expected = Lz4BlockScanner::decodedSize(encoded_.data(), encoded_.size(), history_.size(),
                                                                  kMaxDecodedBlockSize);
    // An empty optional is unequal to any size, so a malformed block fails here too.
    if (expected != decodedSize_) return false;
    Bytes decoded(decodedSize_);
    int result = LZ4_decompress_safe_usingDict(reinterpret_cast<const char*>(encoded_.data()),
                                               reinterpret_cast<char*>(decoded.data()),
                                               static_cast<int>(encoded_.size()), static_cast<int>(decodedSize_),
                                               reinterpret_cast<const char*>(history_.data()),
                                               static_cast<int>(history_.size()));
    // Swapping with a temporary gives the memory back, which clear() would not.
    Bytes().swap(encoded_);
    if (result < 0 || static_cast<uint32_t>(result) != decodedSize_) return false;
    // Must come before the move below, which gives the bytes away.
    remember(decoded.data(), decoded.size());
    pending_.assign(std::move(decoded));
    return true;
}

// Keeps the last kHistorySize bytes of output, oldest first. With a full history, 10 new bytes are
// appended and the 10 oldest erased; input of kHistorySize or more replaces everything with its
// own tail.
void Lz4FramedBackend::remember(const uint8_t* data, size_t size) {
    if (size >= kHistorySize) {
        history_.assign(data + size - kHistorySize, data + size);
        return;
    }
    history_.insert(history_.end(), data, data + size);
    if (history_.size() > kHistorySize) {
        history_.erase(history_.begin(), history_.begin() + static_cast<ptrdiff_t>(history_.size() - kHistorySize));
    }
}

}  // namespace ovp
