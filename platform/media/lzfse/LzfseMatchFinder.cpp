// The LZFSE match finder and parser. Parameters: 16,384 buckets of 4 candidates, minimum
// match 4, distances up to 262,139, forward extension capped at 235,900 bytes, and no match
// starting in the last 8 bytes.
#include "platform/media/lzfse/LzfseMatchFinder.h"

#include "platform/media/lzfse/LzfseBlockEncoder.h"
#include "platform/media/lzfse/LzfseFormat.h"

namespace ovp::lzfse {
namespace {

constexpr int kHashBits = 14;
constexpr int kBucketSize = 4;
constexpr size_t kMinMatch = 4;
constexpr size_t kLongMatch = 40;           // taken at once
constexpr size_t kMaxExtension = 235900;    // forward extension of one match
constexpr size_t kTailWithoutMatches = 8;   // last bytes that start no match
constexpr size_t kLiteralBacklog = 2520;    // pending literals that force a literal triple
constexpr size_t kSecondLook = 8;           // a shorter pending match is tried one byte later

// A position never matches this: its distance from any position below 2^31 is too large.
constexpr uint32_t kEmptyPosition = 0x80000000u;

inline uint32_t hashOf(uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); }

// Bytes equal at a and b (b before a), counting up to `limit` (an end at or after a).
inline size_t matchLength(const uint8_t* a, const uint8_t* b, const uint8_t* limit) {
    const uint8_t* const start = a;
    while (a + 8 <= limit) {
        const uint64_t x = load64(a) ^ load64(b);
        if (x != 0) return static_cast<size_t>(a - start) + (static_cast<size_t>(__builtin_ctzll(x)) >> 3);
        a += 8;
        b += 8;
    }
    while (a < limit && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<size_t>(a - start);
}

struct Match {
    size_t start = 0;
    size_t length = 0;  // 0: none
    uint32_t distance = 0;
    size_t end() const { return start + length; }
};

struct Bucket {
    uint32_t position[kBucketSize];
    uint32_t value[kBucketSize];
};

// The newest position goes first; the oldest drops out. Written out, because the compiler
// turns the equivalent loop into a call to memmove.
inline void insert(Bucket& bucket, uint32_t position, uint32_t value) {
    static_assert(kBucketSize == 4);
    const uint32_t p0 = bucket.position[0], p1 = bucket.position[1], p2 = bucket.position[2];
    const uint32_t v0 = bucket.value[0], v1 = bucket.value[1], v2 = bucket.value[2];
    bucket.position[0] = position;
    bucket.position[1] = p0;
    bucket.position[2] = p1;
    bucket.position[3] = p2;
    bucket.value[0] = value;
    bucket.value[1] = v0;
    bucket.value[2] = v1;
    bucket.value[3] = v2;
}

}  // namespace

struct LzfseMatchFinder::Table {
    Bucket buckets[size_t{1} << kHashBits];
};

LzfseMatchFinder::LzfseMatchFinder() : table_(std::make_unique<Table>()) {}
LzfseMatchFinder::~LzfseMatchFinder() = default;

void LzfseMatchFinder::encode(const uint8_t* data, size_t size, LzfseBlockEncoder& blocks) {
    Bucket* const buckets = table_->buckets;
    for (size_t b = 0; b < (size_t{1} << kHashBits); ++b) {
        for (int k = 0; k < kBucketSize; ++k) {
            buckets[b].position[k] = kEmptyPosition;
            buckets[b].value[k] = 0;
        }
    }
    const size_t matchStarts = size > kTailWithoutMatches ? size - kTailWithoutMatches : 0;
    const uint8_t* const end = data + size;
    size_t literalStart = 0;  // first byte not yet given to the block encoder
    Match pending;

    auto emit = [&](const Match& m) {
        blocks.addMatch(data + literalStart, m.start - literalStart, m.length, m.distance);
        literalStart = m.end();
    };

    size_t i = 0;
    // Records the positions of the pending match from i on and emits it. False when it
    // reaches past the last match start (the caller stops searching).
    auto finishPending = [&]() {
        const size_t stop = pending.end() < matchStarts ? pending.end() : matchStarts;
        for (; i < stop; ++i) {
            // The bucket a few positions on is needed soon (i + 8 <= size here).
            __builtin_prefetch(&buckets[hashOf(load32(data + i + 4))]);
            const uint32_t value = load32(data + i);
            insert(buckets[hashOf(value)], static_cast<uint32_t>(i), value);
        }
        if (pending.end() > matchStarts) return false;
        emit(pending);
        pending.length = 0;
        return true;
    };

    while (i < matchStarts) {
        const uint32_t current = load32(data + i);
        Bucket& bucket = buckets[hashOf(current)];
        const uint32_t here = static_cast<uint32_t>(i);

        // The candidate matching most bytes forward (the stored values only filter: lengths
        // are measured on the bytes), then extended backwards over pending literals.
        const uint8_t* const limit = size - i > kMaxExtension ? data + i + kMaxExtension : end;
        size_t forward = 0;
        uint32_t distance = 0;
        for (int k = 0; k < kBucketSize; ++k) {
            const uint32_t d = here - bucket.position[k];
            if (bucket.value[k] != current || d - 1 >= kMaxD) continue;
            const size_t n = matchLength(data + i, data + i - d, limit);
            if (n > forward) {
                forward = n;
                distance = d;
            }
        }
        insert(bucket, here, current);

        if (forward < kMinMatch) {
            ++i;
            if (pending.length > 0) {
                if (!finishPending()) break;
            } else if (i - literalStart > kLiteralBacklog) {
                blocks.addLiterals(data + literalStart, kMaxL);
                literalStart += kMaxL;
            }
            continue;
        }
        size_t back = 0;
        while (i - back > literalStart && i - back > distance &&
               data[i - back - 1] == data[i - back - 1 - distance]) {
            ++back;
        }
        const Match found{i - back, forward + back, distance};

        if (found.length >= kLongMatch) {
            // The pending match overlaps this one (it ends after i) and is shorter: it gives way.
            pending.length = 0;
            emit(found);
            i = found.end();
            continue;
        }
        // A longer match replaces the pending one only if it starts at most one byte later,
        // so that few of the pending match's bytes fall back to literals.
        if (pending.length == 0 || (found.length > pending.length && found.start <= pending.start + 1)) {
            pending = found;
        }
        ++i;
        // The next position is searched only while it could still replace a short pending match.
        if ((i > pending.start + 1 || pending.length >= kSecondLook) && !finishPending()) break;
    }
    if (pending.length > 0) emit(pending);
    blocks.addLiterals(data + literalStart, size - literalStart);
    blocks.finish();
}

}  // namespace ovp::lzfse
