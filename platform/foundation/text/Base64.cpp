// Base64 encoding and the two decoding modes (see Base64.h).
#include "platform/foundation/text/Base64.h"

#include <array>

namespace ovp {
namespace {

// A character's position is its six-bit value.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The markers are negative so that they cannot clash with the values 0 to 63.
constexpr int8_t kInvalid = -1;
constexpr int8_t kPadding = -2;
constexpr int8_t kSpace = -3;

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table) entry = kInvalid;
    for (int index = 0; index < 64; ++index) table[static_cast<uint8_t>(kAlphabet[index])] = static_cast<int8_t>(index);
    table[static_cast<uint8_t>('=')] = kPadding;
    for (char space : {' ', '\t', '\n', '\r', '\f', '\v'}) table[static_cast<uint8_t>(space)] = kSpace;
    return table;
}

constexpr std::array<int8_t, 256> kTable = makeTable();

// Decodes after white space (if allowed) is dropped: the remaining characters must be a
// whole number of four-character groups, with '=' only as the last one or two.
std::optional<Bytes> decodeWith(std::string_view text, bool skipWhitespace) {
    Bytes output;
    output.reserve(text.size() / 4 * 3);
    uint32_t group = 0;
    int filled = 0;    // sextets in the current group
    int padding = 0;   // '=' seen so far (only at the end)
    for (char character : text) {
        // char may be signed. The cast turns bytes from 128 up into indexes 128 to 255 instead of
        // negative ones.
        int8_t code = kTable[static_cast<uint8_t>(character)];
        if (code == kSpace) {
            if (!skipWhitespace) return std::nullopt;
            continue;
        }
        if (code == kInvalid) return std::nullopt;
        if (code == kPadding) {
            // Padding fills the third and/or fourth place of the last group only.
            if (filled + padding < 2) return std::nullopt;
            ++padding;
            // "QUI==" fails here: three sextets and two '=' make five places. "QQ==" passes with
            // two and two.
            if (filled + padding > 4) return std::nullopt;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        // Each sextet enters from the right. "TWFu" gives 19, 22, 5, 46, packed into 24 bits that
        // split into the bytes 77, 97, 110.
        group = (group << 6) | static_cast<uint32_t>(code);
        if (++filled == 4) {
            output.push_back(static_cast<uint8_t>(group >> 16));
            output.push_back(static_cast<uint8_t>(group >> 8));
            output.push_back(static_cast<uint8_t>(group));
            group = 0;
            filled = 0;
        }
    }
    if (padding > 0) {
        // Refuses a group that padding leaves short, such as "QQ=" with 2 + 1 places.
        if (filled + padding != 4) return std::nullopt;
    } else if (filled != 0) {
        return std::nullopt;  // a group without its padding
    }
    // Two sextets hold 12 bits: one byte and four spare bits, which the shift drops. "QQ==" packs
    // to 1040, and 1040 >> 4 is 65.
    if (filled == 2) {
        output.push_back(static_cast<uint8_t>(group >> 4));
    } else if (filled == 3) {
        // Three sextets hold 18 bits: two bytes and two spare bits. "QUI=" gives 65 and 66.
        output.push_back(static_cast<uint8_t>(group >> 10));
        output.push_back(static_cast<uint8_t>(group >> 2));
    }
    return output;
}

}  // namespace

// Empty or null input gives an empty string. Whole triples are encoded first, then the one or two
// bytes left over.
std::string Base64::encode(const uint8_t* data, size_t size) {
    std::string output;
    if (size == 0 || data == nullptr) return output;
    // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
    output.reserve((size + 2) / 3 * 4);
    size_t index = 0;
    for (; index + 3 <= size; index += 3) {
        uint32_t group = (uint32_t{data[index]} << 16) | (uint32_t{data[index + 1]} << 8) | data[index + 2];
        output.push_back(kAlphabet[(group >> 18) & 63]);
        output.push_back(kAlphabet[(group >> 12) & 63]);
        output.push_back(kAlphabet[(group >> 6) & 63]);
        output.push_back(kAlphabet[group & 63]);
    }
    size_t remaining = size - index;
    // One byte fills two sextets, the second topped up with zero bits: 65 gives 16 and 16, so
    // "QQ==".
    if (remaining == 1) {
        uint32_t group = uint32_t{data[index]} << 16;
        output.push_back(kAlphabet[(group >> 18) & 63]);
        output.push_back(kAlphabet[(group >> 12) & 63]);
        output += "==";
    } else if (remaining == 2) {
        // Two bytes fill three sextets: 65 and 66 give 16, 20 and 8, so "QUI=".
        uint32_t group = (uint32_t{data[index]} << 16) | (uint32_t{data[index + 1]} << 8);
        output.push_back(kAlphabet[(group >> 18) & 63]);
        output.push_back(kAlphabet[(group >> 12) & 63]);
        output.push_back(kAlphabet[(group >> 6) & 63]);
        output.push_back('=');
    }
    return output;
}

std::string Base64::encode(const Bytes& bytes) { return encode(bytes.data(), bytes.size()); }

// Both decoders share decodeWith and differ only in whether white space is skipped or fails.
std::optional<Bytes> Base64::decode(std::string_view text) { return decodeWith(text, false); }

std::optional<Bytes> Base64::decodeIgnoringWhitespace(std::string_view text) {
    return decodeWith(text, true);
}

}  // namespace ovp
