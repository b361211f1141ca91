// LZVN encoding. Parameters: a hash of 3 bytes into 16,384 buckets of 4 candidates plus the
// previous distance, minimum match 3, distances up to 65,535. Literal runs go out as large
// (up to 271) and small literal opcodes, the last 1-3 literals riding on the match opcode;
// the rest of a long match follows as match-only opcodes.
#include "platform/media/lzfse/LzvnEncoder.h"

#include <cstring>
#include <vector>

#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {
namespace {

constexpr int kHashBits = 14;
constexpr int kBucketSize = 4;
constexpr size_t kMinMatch = 3;
constexpr size_t kLiteralBacklog = 400;
constexpr size_t kMaxLiteralRun = 271;
constexpr size_t kMaxMatchOpcode = 271;
constexpr uint16_t kNoPosition = 0xFFFF;

inline uint32_t hashOf(const uint8_t* p) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// Writes opcodes into a buffer that is abandoned as soon as it reaches the input's size.
class OpcodeWriter {
public:
    explicit OpcodeWriter(size_t budget) : bytes_(budget + 512), budget_(budget) {}

    bool overBudget() const { return size_ >= budget_; }

    void literals(const uint8_t* p, size_t count) {
        while (count >= 16) {
            const size_t n = count < kMaxLiteralRun ? count : kMaxLiteralRun;
            put(0xE0);
            put(static_cast<uint8_t>(n - 16));
            copy(p, n);
            p += n;
            count -= n;
        }
        if (count > 0) {
            put(static_cast<uint8_t>(0xE0 | count));
            copy(p, count);
        }
    }

    // `literalCount` literals (0..3) then a match of `length` >= 3 at `distance`.
    void match(const uint8_t* literals, size_t literalCount, size_t length, uint32_t distance) {
        const unsigned ll = static_cast<unsigned>(literalCount);
        // The longest match a combined opcode takes with ll literals.
        static constexpr size_t kShortLimit[4] = {10, 8, 6, 4};
        size_t m = 0;
        if (distance == previous_ && ll == 0) {
            // Nothing to combine: the match-only opcodes below take it all.
        } else if (distance == previous_) {
            m = length < kShortLimit[ll] ? length : kShortLimit[ll];
            put(static_cast<uint8_t>(ll << 6 | (m - 3) << 3 | 6));
            copy(literals, ll);
        } else if (distance < 1536) {
            m = length < kShortLimit[ll] ? length : kShortLimit[ll];
            put(static_cast<uint8_t>(ll << 6 | (m - 3) << 3 | distance >> 8));
            put(static_cast<uint8_t>(distance));
            copy(literals, ll);
        } else if (distance < 16384 && length > kShortLimit[ll]) {
            m = length < 34 ? length : 34;
            const uint32_t w = ((m - 3) & 3) | distance << 2;
            put(static_cast<uint8_t>(0xA0 | ll << 3 | (m - 3) >> 2));
            put(static_cast<uint8_t>(w));
            put(static_cast<uint8_t>(w >> 8));
            copy(literals, ll);
        } else {
            m = length < kShortLimit[ll] ? length : kShortLimit[ll];
            put(static_cast<uint8_t>(ll << 6 | (m - 3) << 3 | 7));
            put(static_cast<uint8_t>(distance));
            put(static_cast<uint8_t>(distance >> 8));
            copy(literals, ll);
        }
        previous_ = distance;
        length -= m;
        while (length >= 16) {
            const size_t n = length < kMaxMatchOpcode ? length : kMaxMatchOpcode;
            put(0xF0);
            put(static_cast<uint8_t>(n - 16));
            length -= n;
        }
        if (length > 0) put(static_cast<uint8_t>(0xF0 | length));
    }

    void end() {
        put(0x06);
        for (int i = 0; i < 7; ++i) put(0);
    }

    Bytes take() {
        bytes_.resize(size_);
        return std::move(bytes_);
    }

private:
    void put(uint8_t byte) { bytes_[size_++] = byte; }
    void copy(const uint8_t* p, size_t count) {
        if (count == 0) return;
        std::memcpy(bytes_.data() + size_, p, count);
        size_ += count;
    }

    Bytes bytes_;
    size_t size_ = 0;
    size_t budget_;
    uint32_t previous_ = 0;
};

}  // namespace

std::optional<Bytes> LzvnEncoder::encode(const uint8_t* data, size_t size) {
    if (size >= kNoPosition) return std::nullopt;  // made for small inputs only
    OpcodeWriter writer(size);
    // Inputs are small, so positions fit 16 bits; kNoPosition marks an empty slot.
    std::vector<uint16_t> table(size_t{kBucketSize} << kHashBits, kNoPosition);
    uint32_t previous = 0;
    size_t literalStart = 0;
    size_t i = 0;

    auto insert = [&](size_t position) {
        uint16_t* bucket = &table[size_t{hashOf(data + position)} * kBucketSize];
        for (int k = kBucketSize - 1; k > 0; --k) bucket[k] = bucket[k - 1];
        bucket[0] = static_cast<uint16_t>(position);
    };
    auto lengthAt = [&](size_t position, size_t distance) {
        size_t n = 0;
        while (position + n < size && data[position + n] == data[position + n - distance]) ++n;
        return n;
    };

    while (i + kMinMatch <= size) {
        size_t bestLength = 0;
        uint32_t bestDistance = 0;
        if (previous != 0 && previous <= i) {
            bestLength = lengthAt(i, previous);
            bestDistance = previous;
        }
        const uint16_t* bucket = &table[size_t{hashOf(data + i)} * kBucketSize];
        for (int k = 0; k < kBucketSize; ++k) {
            if (bucket[k] == kNoPosition) continue;
            const size_t distance = i - bucket[k];
            if (distance > kMaxLzvnD) continue;
            const size_t length = lengthAt(i, distance);
            if (length > bestLength) {
                bestLength = length;
                bestDistance = static_cast<uint32_t>(distance);
            }
        }
        if (bestLength < kMinMatch) {
            insert(i);
            ++i;
            // A long run without matches goes out in full-size literal opcodes.
            if (i - literalStart >= kLiteralBacklog) {
                writer.literals(data + literalStart, kMaxLiteralRun);
                literalStart += kMaxLiteralRun;
            }
            if (writer.overBudget()) return std::nullopt;
            continue;
        }
        // Literals beyond the 3 a match opcode can carry go out first.
        size_t pendingLiterals = i - literalStart;
        if (pendingLiterals > 3) {
            // Only a remainder of 1-3 after full 271-byte runs saves an opcode by riding along.
            const size_t remainder = pendingLiterals % kMaxLiteralRun;
            const size_t carried = pendingLiterals > kMaxLiteralRun && remainder <= 3 ? remainder : 0;
            writer.literals(data + literalStart, pendingLiterals - carried);
            literalStart += pendingLiterals - carried;
            pendingLiterals = carried;
        }
        writer.match(data + literalStart, pendingLiterals, bestLength, bestDistance);
        previous = bestDistance;
        const size_t matchEnd = i + bestLength;
        for (; i < matchEnd; ++i) {
            if (i + kMinMatch <= size) insert(i);
        }
        literalStart = matchEnd;
        if (writer.overBudget()) return std::nullopt;
    }
    writer.literals(data + literalStart, size - literalStart);
    writer.end();
    if (writer.overBudget()) return std::nullopt;
    return writer.take();
}

}  // namespace ovp::lzfse
