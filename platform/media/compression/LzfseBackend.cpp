// COMPRESSION_LZFSE: the stream adapter around LzfseEncoder and LzfseDecoder.
#include "platform/media/compression/LzfseBackend.h"

#include "platform/media/lzfse/LzfseDecoder.h"
#include "platform/media/lzfse/LzfseEncoder.h"

namespace ovp {

CompressionStatus LzfseBackend::process(CompressionStream& stream, bool finalize) {
    if (done_) return pending_.drainInto(stream) ? COMPRESSION_STATUS_END : COMPRESSION_STATUS_OK;

    bool newInput = stream.src_size > 0;
    size_t consumed = 0;
    if (input_.empty() && newInput && (finalize || !encode_)) {
        // All of the input may be in this one step: try the caller's bytes without a copy.
        Attempt result = attempt(stream.src_ptr, stream.src_size, consumed);
        if (result == Attempt::Failed) return COMPRESSION_STATUS_ERROR;
        if (result == Attempt::Done) {
            stream.src_ptr += consumed;
            stream.src_size -= consumed;
            done_ = true;
            return pending_.drainInto(stream) ? COMPRESSION_STATUS_END : COMPRESSION_STATUS_OK;
        }
        lastTry_ = stream.src_size;
    }

    if (input_.size() + stream.src_size > kMaxInputSize) return COMPRESSION_STATUS_ERROR;
    input_.insert(input_.end(), stream.src_ptr, stream.src_ptr + stream.src_size);
    stream.src_ptr += stream.src_size;
    stream.src_size = 0;
    if (encode_) {
        if (!finalize) return COMPRESSION_STATUS_OK;
    } else {
        // The same input would give the same answer as the last try.
        bool tryNow = finalize || !newInput || input_.size() >= 2 * lastTry_;
        if (input_.empty() || !tryNow || input_.size() == lastTry_) return COMPRESSION_STATUS_OK;
        lastTry_ = input_.size();
    }
    Attempt result = attempt(input_.data(), input_.size(), consumed);
    if (result == Attempt::Failed) return COMPRESSION_STATUS_ERROR;
    if (result == Attempt::NeedsMoreInput) return COMPRESSION_STATUS_OK;
    Bytes().swap(input_);
    done_ = true;
    return pending_.drainInto(stream) ? COMPRESSION_STATUS_END : COMPRESSION_STATUS_OK;
}

LzfseBackend::Attempt LzfseBackend::attempt(const uint8_t* data, size_t size, size_t& consumed) {
    if (encode_) {
        pending_.assign(LzfseEncoder::encode(data, size));
        consumed = size;
        return Attempt::Done;
    }
    Bytes output;
    LzfseDecoder::Outcome outcome = LzfseDecoder::decode(data, size, output);
    switch (outcome.status) {
        case LzfseDecoder::Status::Complete:
            pending_.assign(std::move(output));
            consumed = outcome.consumed;
            return Attempt::Done;
        case LzfseDecoder::Status::NeedsMoreInput: return Attempt::NeedsMoreInput;
        case LzfseDecoder::Status::Corrupt: return Attempt::Failed;
    }
    return Attempt::Failed;
}

}  // namespace ovp
