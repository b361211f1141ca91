/*
 * Converts text between UTF-8, UTF-16 and UTF-32, and checks, measures and compares it, keeping no
 * state between calls. nextCodePoint() is the strict UTF-8 decoder: isValidUtf8(), toUtf16() and
 * lessInUtf16Order() step through their text with it. appendUtf8() is the matching encoder, fed by
 * appendUtf16() and appendUtf32(). decodeMarkedText() sits on top and picks a path from the first
 * bytes. utf16Length() decodes nothing and just counts bytes, so its result holds for valid input
 * alone.
 */
#include "platform/foundation/plist/UnicodeText.h"

#include <cstring>

namespace ovp {

namespace {

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The first UTF-16 code unit of a code point, and the second (0 when there is none).
std::pair<char16_t, char16_t> utf16Units(char32_t codePoint) {
    if (codePoint < 0x10000) return {static_cast<char16_t>(codePoint), 0};
    // U+1F600 leaves the offset 0xF600: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200,
    // give 0xDE00. Code points end at U+10FFFF, so the offset fits in 20 bits and both halves stay
    // in their surrogate ranges.
    char32_t offset = codePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

}  // namespace

bool UnicodeText::isAscii(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t size = text.size();
    size_t i = 0;
    // Eight bytes at a time: any high bit set means non-ASCII.
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        // memcpy because the text may start at an address that is not aligned for a uint64_t. The
        // mask tests the same bit in all eight bytes, so the machine's byte order does not matter.
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    // The last zero to seven bytes. Empty text passes through both loops and counts as ASCII.
    for (; i < size; ++i)
        if (bytes[i] & 0x80) return false;
    return true;
}

std::optional<char32_t> UnicodeText::nextCodePoint(std::string_view text, size_t& position) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t size = text.size();
    if (position >= size) return std::nullopt;
    uint8_t lead = bytes[position];
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    size_t length;
    char32_t codePoint;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, which is below 0x80, so
    // it is refused as an overlong form.
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 to FF, neither of which can start a sequence.
        return std::nullopt;
    }
    // position is below size here, so the subtraction cannot wrap, and a sequence cut off by the
    // end of the text fails before its missing bytes are read.
    if (size - position < length) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
        uint8_t byte = bytes[position + k];
        if (!isContinuation(byte)) return std::nullopt;
        // E2 82 AC starts as 0x2, becomes 0x82 and ends as 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    position += length;
    return codePoint;
}

bool UnicodeText::isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t size = text.size();
    size_t position = 0;
    while (position < size) {
        // Runs of ASCII are the common case; skip them eight bytes at a time.
        while (position + 8 <= size) {
            uint64_t word;
            std::memcpy(&word, bytes + position, 8);
            // The non-ASCII byte may be any of the eight. The code below advances by one character
            // and then the fast loop is tried again.
            if (word & 0x8080808080808080ull) break;
            position += 8;
        }
        if (position >= size) break;
        if (bytes[position] < 0x80) {
            ++position;
            continue;
        }
        if (!nextCodePoint(text, position)) return false;
    }
    return true;
}

// Checks nothing: callers must keep out surrogates and values above 0x10FFFF, which would come out
// as malformed UTF-8. U+00E9 becomes C3 A9.
void UnicodeText::appendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool UnicodeText::appendUtf16(const uint8_t* units, size_t count, bool bigEndian, std::string& out) {
    auto unitAt = [&](size_t i) -> char16_t {
        // `count` is in units, so 2 * count bytes are read. Building each unit from single bytes
        // makes alignment and host byte order irrelevant.
        const uint8_t* p = units + 2 * i;
        return static_cast<char16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
    };
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        char16_t unit = unitAt(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            appendUtf8(unit, out);
            continue;
        }
        // A high surrogate must be followed by a low one; a low one alone is unpaired.
        if (unit > 0xDBFF || i + 1 >= count) return false;
        char16_t low = unitAt(i + 1);
        if (low < 0xDC00 || low > 0xDFFF) return false;
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        appendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00), out);
        // The low surrogate is used up; without this step the loop would meet it again and report
        // it as unpaired.
        ++i;
    }
    return true;
}

bool UnicodeText::appendUtf32(const uint8_t* units, size_t count, bool bigEndian, std::string& out) {
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = units + 4 * i;
        // Each byte is widened before it is shifted; as a plain int, a top byte of 0x80 or more
        // would be shifted into the sign bit.
        char32_t unit = bigEndian ? (char32_t{p[0]} << 24) | (char32_t{p[1]} << 16) | (char32_t{p[2]} << 8) | p[3]
                                  : (char32_t{p[3]} << 24) | (char32_t{p[2]} << 16) | (char32_t{p[1]} << 8) | p[0];
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
        appendUtf8(unit, out);
    }
    return true;
}

std::u16string UnicodeText::toUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: a UTF-8 sequence never takes more UTF-16 units than it has
    // bytes.
    out.reserve(utf8.size());
    size_t position = 0;
    while (position < utf8.size()) {
        auto codePoint = nextCodePoint(utf8, position);
        if (!codePoint) {  // not expected for valid input; keep going rather than loop
            // nextCodePoint() leaves position alone when it fails, so the step here is what ends
            // the loop. A malformed run yields one U+FFFD for each byte that cannot start a
            // sequence.
            out.push_back(0xFFFD);
            ++position;
            continue;
        }
        auto [first, second] = utf16Units(*codePoint);
        out.push_back(first);
        if (second) out.push_back(second);
    }
    return out;
}

size_t UnicodeText::utf16Length(std::string_view utf8) {
    // Every byte but continuation bytes starts a code point; four-byte sequences take two units.
    size_t units = 0;
    for (unsigned char byte : utf8) {
        if (!isContinuation(byte)) ++units;
        // A lead byte of F0 or more stands for a surrogate pair: "a" followed by U+1F600 counts 1
        // + 2 = 3.
        if (byte >= 0xF0) ++units;
    }
    return units;
}

bool UnicodeText::lessInUtf16Order(std::string_view a, std::string_view b) {
    // Comparing the UTF-8 bytes would give another order above U+FFFF: U+FF01 has smaller bytes
    // than U+10000, but U+10000 begins with the unit D800 and so sorts first.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        auto ca = static_cast<uint8_t>(a[i]);
        auto cb = static_cast<uint8_t>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb) return ca < cb;
            ++i, ++j;
            continue;
        }
        size_t nextI = i, nextJ = j;
        auto pa = nextCodePoint(a, nextI);
        auto pb = nextCodePoint(b, nextJ);
        if (!pa || !pb) return a.substr(i) < b.substr(j);  // malformed: fall back to bytes
        if (*pa != *pb) return utf16Units(*pa) < utf16Units(*pb);
        i = nextI, j = nextJ;
    }
    // At least one text is used up here, so this is true just when `a` is a proper prefix of `b`.
    // Equal texts give false, as a sort predicate must.
    return a.size() - i < b.size() - j;
}

std::optional<std::string> UnicodeText::decodeMarkedText(const uint8_t* data, size_t size, std::string* error) {
    // `error` may be null when the caller does not want the reason.
    auto fail = [&](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        bool bigEndian = data[0] == 0xFE;
        if ((size - 2) % 2 != 0) return fail("UTF-16 text with an odd number of bytes");
        std::string out;
        if (!appendUtf16(data + 2, (size - 2) / 2, bigEndian, out)) return fail("invalid UTF-16 (unpaired surrogate)");
        return out;
    }
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) data += 3, size -= 3;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A zero among the first two bytes is 16-bit text that lost its mark.
    if (size >= 2 && (data[0] == 0 || data[1] == 0)) return fail("UTF-16 text without a byte-order mark");
    if (!isValidUtf8(text)) return fail("invalid UTF-8");
    return std::string(text);
}

}  // namespace ovp
