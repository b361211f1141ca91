// COMPRESSION_LZ4 on liblz4: LZ4 blocks in the system library's small frame. Each block
// starts with a 4-byte magic: "bv41" (u32 decoded size, u32 encoded size, one LZ4 block),
// "bv4-" (u32 size, that many plain bytes) or "bv4$" (end of the frame); sizes are
// little-endian. A "bv41" block may copy from the last 64 KiB of earlier output.
//
// The frame is not liblz4's own frame format, so the framing is ours; the blocks are
// liblz4's.
#pragma once

#include <lz4.h>

#include <array>
#include <memory>

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionBackend.h"
#include "platform/media/compression/PendingOutput.h"

namespace ovp {

class Lz4FramedBackend final : public CompressionBackend {
public:
    // Plain bytes per block the encoder writes.
    static constexpr size_t kBlockSize = 64 * 1024;
    // History a "bv41" block may reach into (LZ4 offsets are 16-bit).
    static constexpr size_t kHistorySize = 65535;
    // Largest decoded size of one "bv41" block the decoder accepts; its encoded bytes are
    // kept whole until the block can be decoded.
    static constexpr uint32_t kMaxDecodedBlockSize = 16u << 20;

    static constexpr uint32_t kCompressedMagic = 0x31347662;  // "bv41"
    static constexpr uint32_t kPlainMagic = 0x2D347662;       // "bv4-"
    static constexpr uint32_t kEndMagic = 0x24347662;         // "bv4$"

    explicit Lz4FramedBackend(bool encode);
    ~Lz4FramedBackend() override;
    Lz4FramedBackend(const Lz4FramedBackend&) = delete;
    Lz4FramedBackend& operator=(const Lz4FramedBackend&) = delete;

    CompressionStatus process(CompressionStream& stream, bool finalize) override;

private:
    CompressionStatus encodeStep(CompressionStream& stream, bool finalize);
    void emitBlock();
    CompressionStatus decodeStep(CompressionStream& stream);
    bool readHeader(CompressionStream& stream);
    bool decodeBlock();
    void remember(const uint8_t* data, size_t size);

    bool encode_;
    bool ended_ = false;
    PendingOutput pending_;

    // Encoder: two block buffers used in turn, so that the previous block stays in place
    // as the dictionary of the next (what liblz4's linked-block compression needs).
    LZ4_stream_t* lz4_ = nullptr;
    std::array<Bytes, 2> blocks_;
    size_t current_ = 0;
    size_t filled_ = 0;

    // Decoder.
    enum class Phase { Header, Plain, Compressed };
    Phase phase_ = Phase::Header;
    std::array<uint8_t, 12> header_{};
    size_t headerFilled_ = 0;
    uint32_t decodedSize_ = 0;
    uint32_t remaining_ = 0;  // plain bytes left, or encoded bytes still to gather
    Bytes encoded_;
    Bytes history_;  // the last kHistorySize bytes of output
};

}  // namespace ovp
