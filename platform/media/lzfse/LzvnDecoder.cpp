// Decodes LZVN payloads with one table lookup per opcode and wild copies where the input and
// the reserved output allow them. Every opcode is checked against the payload end, the
// block's output size and the stream's output so far before anything is copied.
#include "platform/media/lzfse/LzvnDecoder.h"

#include <array>
#include <cstring>

#include "platform/media/lzfse/LzfseFormat.h"
#include "platform/media/lzfse/WildCopy.h"

namespace ovp::lzfse {
namespace {

// Sorts the 256 opcode bytes into kinds through a table built at compile time, then walks the
// payload one opcode at a time. Each kind sets a literal count, a match length and perhaps a new
// distance. Literals follow their opcode and are copied first; the match distance then counts back
// from the end of those literals. The distance carries over from opcode to opcode, so kinds
// without one reuse it. The output cursor moves only once the end opcode closes an exactly filled
// block.
enum class Op : uint8_t {
    SmallDistance,
    MediumDistance,
    LargeDistance,
    PreviousDistance,
    SmallMatch,
    LargeMatch,
    SmallLiteral,
    LargeLiteral,
    Nop,
    EndOfStream,
    Undefined,
};

// Later assignments override earlier ones, so their order matters: the low three bits give a
// default kind, and the ranges that mean something else then replace it. 0xA6, for example, starts
// as PreviousDistance and ends as MediumDistance.
constexpr std::array<Op, 256> makeOpTable() {
    std::array<Op, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int low3 = c & 7;
        Op op = low3 == 7 ? Op::LargeDistance : low3 == 6 ? Op::PreviousDistance : Op::SmallDistance;
        if (c >= 0xA0 && c <= 0xBF) op = Op::MediumDistance;
        if ((c >= 0x70 && c <= 0x7F) || (c >= 0xD0 && c <= 0xDF)) op = Op::Undefined;
        // With no literals, the "previous distance" slots are special opcodes.
        if (c < 0x40 && low3 == 6) {
            op = c == 0x06 ? Op::EndOfStream : (c == 0x0E || c == 0x16) ? Op::Nop : Op::Undefined;
        }
        if (c == 0xE0) op = Op::LargeLiteral;
        if (c > 0xE0 && c <= 0xEF) op = Op::SmallLiteral;
        if (c == 0xF0) op = Op::LargeMatch;
        if (c > 0xF0) op = Op::SmallMatch;
        t[c] = op;
    }
    return t;
}

constexpr std::array<Op, 256> kOps = makeOpTable();

}  // namespace

bool LzvnDecoder::decode(const uint8_t* payload, size_t payloadSize, size_t rawBytes, const uint8_t* inputEnd,
                         DecoderOutput& output) {
    const uint8_t* p = payload;
    const uint8_t* const pEnd = payload + payloadSize;
    uint8_t* const streamStart = output.streamStart();
    uint8_t* const blockStart = output.cursor();
    uint8_t* out = blockStart;
    uint8_t* const outEnd = blockStart + rawBytes;
    size_t distance = 0;  // the previous-distance register starts unset in every block

    while (p < pEnd) {
        // The loop test guarantees this one byte; kinds with operand bytes check `left` before
        // reading them.
        const unsigned c = *p;
        const size_t left = static_cast<size_t>(pEnd - p);
        size_t literals = 0;
        size_t match = 0;
        switch (kOps[c]) {
            case Op::SmallDistance:
                if (left < 2) return false;
                // 0x51 0x20 gives 1 literal, a match of 2 + 3 = 5 and a distance of 0x120 = 288.
                // The low three bits are at most 5 here, since 6 and 7 select other kinds, so this
                // form reaches back 1,535 bytes at most.
                literals = c >> 6;
                match = ((c >> 3) & 7) + 3;
                distance = ((c & 7) << 8) | p[1];
                p += 2;
                break;
            case Op::MediumDistance: {
                if (left < 3) return false;
                const unsigned w = load16(p + 1);
                literals = (c >> 3) & 3;
                // The match length is split: three high bits in the opcode, two low bits at the
                // bottom of `w`. 0xAB with w = 0x2001 gives 1 literal, a match of (3 << 2 | 1) + 3
                // = 16 and a distance of 2,048.
                match = (((c & 7) << 2) | (w & 3)) + 3;
                distance = w >> 2;
                p += 3;
                break;
            }
            case Op::LargeDistance:
                if (left < 3) return false;
                literals = c >> 6;
                match = ((c >> 3) & 7) + 3;
                distance = load16(p + 1);
                p += 3;
                break;
            // `distance` keeps its value; if nothing has set it in this block it is still 0, and
            // the match check below refuses it.
            case Op::PreviousDistance:
                literals = c >> 6;
                match = ((c >> 3) & 7) + 3;
                p += 1;
                break;
            case Op::SmallMatch:
                match = c & 15;
                p += 1;
                break;
            case Op::LargeMatch:
                if (left < 2) return false;
                match = p[1] + 16u;
                p += 2;
                break;
            case Op::SmallLiteral:
                literals = c & 15;
                p += 1;
                break;
            case Op::LargeLiteral:
                if (left < 2) return false;
                literals = p[1] + 16u;
                p += 2;
                break;
            case Op::Nop:
                p += 1;
                continue;
            case Op::EndOfStream:
                // The end opcode must be the payload's last 8 bytes and the block complete.
                if (left != 8 || out != outEnd) return false;
                // A refused block may have left bytes after the cursor, but without this step they
                // never count as output.
                output.advance(rawBytes);
                return true;
            case Op::Undefined:
                return false;
        }
        if (literals > 0) {
            if (literals > static_cast<size_t>(pEnd - p)) return false;
            if (literals > static_cast<size_t>(outEnd - out)) return false;
            // wildCopy may read 15 bytes past the literals, so close to the end of the input the
            // exact memcpy takes over.
            if (static_cast<size_t>(inputEnd - p) >= literals + 16) {
                wildCopy(out, p, literals);
            } else {
                std::memcpy(out, p, literals);
            }
            p += literals;
            out += literals;
        }
        if (match > 0) {
            // The reach is measured from the stream's start, not the block's, because a match may
            // copy from earlier blocks.
            if (distance == 0 || distance > static_cast<size_t>(out - streamStart)) return false;
            if (match > static_cast<size_t>(outEnd - out)) return false;
            // Source and destination may overlap: distance 1 with match 5 repeats the last byte
            // five times.
            copyMatch(out, distance, match);
            out += match;
        }
    }
    return false;  // the payload ended without the end opcode
}

}  // namespace ovp::lzfse
