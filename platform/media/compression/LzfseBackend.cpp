// COMPRESSION_LZFSE: the stream adapter around LzfseEncoder and LzfseStreamDecoder.
#include "platform/media/compression/LzfseBackend.h"

#include <algorithm>
#include <cstring>

#include "platform/media/lzfse/LzfseEncoder.h"

namespace ovp {

namespace {
// Adapts a caller's CompressionStream, with source and destination of any size, to a codec that
// works on whole blocks. When encoding, encodeStep gathers input, encodeGathered turns it into
// blocks, and pending_ holds them until the destination has taken them. When decoding, decodeStep
// feeds the caller's bytes to the decoder and keeps what it did not use in partial_, while
// drainDecoded hands out the result. Both loops empty the waiting output before making more, and
// report the end once done_ is set and nothing is left to hand out.
constexpr size_t kEndMarkerSize = 4;  // "bvx$"
}

LzfseBackend::LzfseBackend(bool encode, uint64_t outputLimit) : encode_(encode) {
    if (!encode_) decoder_ = std::make_unique<LzfseStreamDecoder>(outputLimit);
}

CompressionStatus LzfseBackend::process(CompressionStream& stream, bool finalize) {
    return encode_ ? encodeStep(stream, finalize) : decodeStep(stream);
}

bool LzfseBackend::encodeGathered(bool last) {
    Bytes encoded = LzfseEncoder::encode(input_.data(), input_.size());
    if (encoded.size() < kEndMarkerSize) return false;  // out of memory
    // Each encode call ends its result with the marker, which would end the stream for a reader.
    // It is cut off after every chunk but the last: 20 MiB given at once with finalize becomes
    // chunks of 8, 8 and 4 MiB, and just the third keeps it.
    if (!last) encoded.resize(encoded.size() - kEndMarkerSize);
    // The swap gives the chunk's memory back; clear() would keep the capacity.
    Bytes().swap(input_);
    pending_.assign(std::move(encoded));
    return true;
}

CompressionStatus LzfseBackend::encodeStep(CompressionStream& stream, bool finalize) {
    for (;;) {
        // Going on only when nothing is left also keeps the rule of PendingOutput::assign, which
        // must not replace waiting bytes.
        if (!pending_.drainInto(stream)) return COMPRESSION_STATUS_OK;
        if (done_) return COMPRESSION_STATUS_END;
        const size_t room = kEncodeChunk - input_.size();
        const size_t taken = std::min(room, stream.src_size);
        input_.insert(input_.end(), stream.src_ptr, stream.src_ptr + taken);
        stream.src_ptr += taken;
        stream.src_size -= taken;
        // With finalize set, a chunk is still not the last while the caller has input that did not
        // fit into it.
        const bool last = finalize && stream.src_size == 0;
        if (input_.size() < kEncodeChunk && !last) return COMPRESSION_STATUS_OK;
        if (!encodeGathered(last)) return COMPRESSION_STATUS_ERROR;
        done_ = last;
    }
}

void LzfseBackend::drainDecoded(CompressionStream& stream) {
    const size_t count = std::min(stream.dst_size, decoder_->pendingSize());
    if (count == 0) return;
    std::memcpy(stream.dst_ptr, decoder_->pending(), count);
    decoder_->take(count);
    stream.dst_ptr += count;
    stream.dst_size -= count;
}

CompressionStatus LzfseBackend::decodeStep(CompressionStream& stream) {
    for (;;) {
        drainDecoded(stream);
        // Stopping here keeps a slow reader from making the decoder pile up output.
        if (decoder_->pendingSize() > 0) return COMPRESSION_STATUS_OK;  // the destination is full
        if (done_) return COMPRESSION_STATUS_END;

        LzfseStreamDecoder::Status status;
        size_t used = 0;
        if (partial_.size() == partialStart_) {
            // Nothing held back: decode straight from the caller's bytes.
            status = decoder_->decode(stream.src_ptr, stream.src_size, used);
            stream.src_ptr += used;
            stream.src_size -= used;
        } else {
            // The held-back bytes take more input only while they end inside a block: bytes
            // taken while whole blocks wait for the output to be taken would pile up.
            if (heldNeedsInput_) {
                partial_.insert(partial_.end(), stream.src_ptr, stream.src_ptr + stream.src_size);
                stream.src_ptr += stream.src_size;
                stream.src_size = 0;
            }
            status = decoder_->decode(partial_.data() + partialStart_, partial_.size() - partialStart_, used);
            partialStart_ += used;
            heldNeedsInput_ = status == LzfseStreamDecoder::Status::NeedsMoreInput;
        }
        if (partialStart_ == partial_.size()) {
            partial_.clear();
            partialStart_ = 0;
        } else if (partialStart_ > partial_.size() / 2) {
            // Moving the rest down only once more than half is used keeps the copying small: with
            // 100 bytes held and 60 used, 40 are moved.
            partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(partialStart_));
            partialStart_ = 0;
        }

        switch (status) {
            case LzfseStreamDecoder::Status::OutputReady: break;
            case LzfseStreamDecoder::Status::Complete: done_ = true; break;
            case LzfseStreamDecoder::Status::TooLarge:
                stream.failure = COMPRESSION_FAILURE_OUTPUT_LIMIT;
                return COMPRESSION_STATUS_ERROR;
            case LzfseStreamDecoder::Status::Corrupt: return COMPRESSION_STATUS_ERROR;
            case LzfseStreamDecoder::Status::NeedsMoreInput:
                // Keep the start of the block that is not whole yet; wait for the rest.
                partial_.insert(partial_.end(), stream.src_ptr, stream.src_ptr + stream.src_size);
                stream.src_ptr += stream.src_size;
                stream.src_size = 0;
                heldNeedsInput_ = true;
                // Output made before the input ran out still goes round the loop to be drained.
                if (decoder_->pendingSize() == 0) return COMPRESSION_STATUS_OK;
                break;
        }
    }
}

}  // namespace ovp
