#include "platform/foundation/plist/XmlPropertyListReader.h"

#include <unicode/ucnv.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/plist/CivilTime.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

// For failures that have no place in the text to name; LineTable::corruptAt() builds on it and
// adds the line.
Error corrupt(std::string description) {
    return Error(kCocoaErrorDomain, kPropertyListReadCorruptError, "XML property list: " + std::move(description));
}

// Where each line of the decoded document starts, so that an error can name the line where
// reading stopped (the parser works in place, so the text is gone by then). Four bytes a
// line (documents stay below PropertyListLimits::kMaxInputSize), counted first so that the
// table is made once at its size.
class LineTable {
public:
    explicit LineTable(std::string_view text) {
        newlines_.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
        for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            newlines_.push_back(static_cast<uint32_t>(i));
    }
    // The 1-based line of a byte offset.
    size_t lineOf(size_t offset) const {
        auto end = std::lower_bound(newlines_.begin(), newlines_.end(), offset,
                                    [](uint32_t newline, size_t at) { return newline < at; });
        return 1 + static_cast<size_t>(end - newlines_.begin());
    }
    Error corruptAt(size_t offset, const std::string& description) const {
        size_t line = lineOf(offset);
        Error error = corrupt("line " + std::to_string(line) + ": " + description);
        error.line = line;
        return error;
    }

private:
    std::vector<uint32_t> newlines_;
};
static_assert(PropertyListLimits::kMaxInputSize <= UINT32_MAX, "line offsets are kept in 32 bits");

bool startsWith(std::string_view text, size_t position, std::string_view prefix) {
    // `position` must not be beyond the end of the text, or the subtraction would wrap and the
    // length test would pass wrongly.
    return text.size() - position >= prefix.size() && text.compare(position, prefix.size(), prefix) == 0;
}

// "<name>", built by appending (GCC 12 warns falsely about "<" + std::string at -O2).
std::string tag(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    text.append("<").append(name).append(">");
    return text;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isXmlSpaceOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isXmlSpace);
}

std::string lowercase(std::string_view text) {
    // Changes ASCII letters alone and ignores the locale, which is enough for encoding names and
    // the words parseReal() knows.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The encoding named by an XML declaration at the very start, or "" when there is none.
std::string declaredEncoding(std::string_view text) {
    if (!startsWith(text, 0, "<?xml")) return "";
    size_t end = text.find("?>");
    if (end == std::string_view::npos) return "";
    std::string_view declaration = text.substr(0, end);
    size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return "";
    // Eight is the length of "encoding". White space is allowed on both sides of the '=', and the
    // value may stand in either kind of quote, closed by the same kind.
    size_t position = name + 8;
    while (position < declaration.size() && isXmlSpace(declaration[position])) ++position;
    if (position >= declaration.size() || declaration[position] != '=') return "";
    ++position;
    while (position < declaration.size() && isXmlSpace(declaration[position])) ++position;
    if (position >= declaration.size() || (declaration[position] != '"' && declaration[position] != '\'')) return "";
    char quote = declaration[position];
    size_t close = declaration.find(quote, position + 1);
    if (close == std::string_view::npos) return "";
    return std::string(declaration.substr(position + 1, close - position - 1));
}

using Decoded = std::optional<std::string>;

// The document as UTF-8, by the rules a device applies: a byte-order mark first, then a
// zero among the first two bytes for 16-bit text, then the declared encoding. No string
// when the bytes from `start` on are the document's UTF-8 as they are (checked valid).
Result<Decoded> decodeDocument(const uint8_t* data, size_t size, size_t& start) {
    start = 0;
    auto sixteen = [&](size_t skip, bool bigEndian) -> Result<Decoded> {
        if ((size - skip) % 2) return corrupt("UTF-16 document with an odd number of bytes");
        std::string out;
        if (!UnicodeText::appendUtf16(data + skip, (size - skip) / 2, bigEndian, out))
            return corrupt("invalid UTF-16 (unpaired surrogate)");
        return Decoded(std::move(out));
    };
    auto thirtyTwo = [&](bool bigEndian) -> Result<Decoded> {
        if ((size - 4) % 4) return corrupt("UTF-32 document whose size is not a multiple of 4");
        std::string out;
        if (!UnicodeText::appendUtf32(data + 4, (size - 4) / 4, bigEndian, out)) return corrupt("invalid UTF-32");
        return Decoded(std::move(out));
    };
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0xFE && data[3] == 0xFF) return thirtyTwo(true);
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xFE && data[2] == 0 && data[3] == 0) return thirtyTwo(false);
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) return sixteen(2, true);
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) return sixteen(2, false);
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) data += 3, size -= 3, start = 3;
    else if (size >= 2 && (data[0] == 0 || data[1] == 0)) return sixteen(0, data[0] == 0);

    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string encoding = lowercase(declaredEncoding(text));
    if (encoding.empty() || encoding == "utf-8" || encoding == "utf8" || encoding == "us-ascii" ||
        encoding == "ascii") {
        if (!UnicodeText::isValidUtf8(text)) return corrupt("invalid UTF-8");
        return Decoded();
    }
    if (encoding.starts_with("utf-16") || encoding.starts_with("utf-32") || encoding.starts_with("ucs"))
        return corrupt("document declares " + encoding + " but is not 16- or 32-bit text");
    // Any other character set (ISO-8859-1, MacRoman, Shift_JIS, ...) through ICU.
    UErrorCode status = U_ZERO_ERROR;
    auto sourceLength = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX / 4));
    int32_t length = ucnv_convert("UTF-8", encoding.c_str(), nullptr, 0, text.data(), sourceLength, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return corrupt("unsupported encoding \"" + encoding + "\"");
    std::string out(static_cast<size_t>(length), '\0');
    status = U_ZERO_ERROR;
    ucnv_convert("UTF-8", encoding.c_str(), out.data(), length, text.data(), sourceLength, &status);
    if (U_FAILURE(status)) return corrupt("cannot convert from \"" + encoding + "\"");
    return Decoded(std::move(out));
}

struct Extent {
    size_t end = 0;                          // just after the first complete element
    std::vector<size_t> selfClosedData;      // where the names of <data/> tags start, in order
};

// Where the first complete element ends (a device ignores what follows), checking the
// prologue on the way: only white space, comments, processing instructions and a DOCTYPE
// without an internal subset may come before the root. On the way it notes the <data/>
// tags, which pugixml does not tell from <data></data>.
Result<Extent> endOfFirstElement(std::string_view text, const LineTable& lines) {
    Extent extent;
    size_t position = 0;
    // Counts open elements without comparing the names of start and end tags; mismatched names are
    // left for pugixml to report.
    size_t depth = 0;
    // Leaves position where it was when the terminator is missing, so the error names the line
    // where the construct began.
    auto skipPast = [&](std::string_view terminator) -> bool {
        size_t end = text.find(terminator, position);
        if (end == std::string_view::npos) return false;
        position = end + terminator.size();
        return true;
    };
    // The end of a tag or declaration, skipping quoted attribute values.
    auto tagEnd = [&](size_t from, bool* sawBracket) -> size_t {
        // The quote that is open, or 0. It keeps the '>' in <plist note="a>b"> from ending the tag
        // early.
        char quote = 0;
        for (size_t i = from; i < text.size(); ++i) {
            char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[' && sawBracket) {
                *sawBracket = true;
            } else if (c == '>') {
                return i;
            }
        }
        return std::string_view::npos;
    };
    while (true) {
        if (depth == 0) {
            while (position < text.size() && isXmlSpace(text[position])) ++position;
            if (position >= text.size()) return lines.corruptAt(std::min(position, text.size()), "no root element");
            if (text[position] != '<') return lines.corruptAt(std::min(position, text.size()), "text before the root element");
        } else {
            // Text between tags is passed over unread inside the root; Converter later decides
            // whether it is allowed there.
            size_t next = text.find('<', position);
            if (next == std::string_view::npos) return lines.corruptAt(std::min(position, text.size()), "the root element is not closed");
            position = next;
        }
        // The order of these tests matters: "<!--" and "<![CDATA[" also begin with "<!", so the
        // DOCTYPE test has to come after both.
        if (startsWith(text, position, "<!--")) {
            // Moves past the opening first, so that the dashes of "<!-->" are not taken for the
            // end of the comment as well.
            position += 4;
            if (!skipPast("-->")) return lines.corruptAt(std::min(position, text.size()), "unterminated comment");
        } else if (startsWith(text, position, "<?")) {
            position += 2;
            if (!skipPast("?>")) return lines.corruptAt(std::min(position, text.size()), "unterminated processing instruction");
        } else if (startsWith(text, position, "<![CDATA[")) {
            if (depth == 0) return lines.corruptAt(std::min(position, text.size()), "CDATA section outside the root element");
            // The content is skipped as a whole, so <![CDATA[</dict>]]> leaves the depth
            // unchanged.
            position += 9;
            if (!skipPast("]]>")) return lines.corruptAt(std::min(position, text.size()), "unterminated CDATA section");
        } else if (startsWith(text, position, "<!")) {
            if (depth != 0) return lines.corruptAt(std::min(position, text.size()), "unexpected <! markup");
            bool sawBracket = false;
            // The bracket is checked before the result: an internal subset has '>' characters of
            // its own, so the end found here would not be the end of the DOCTYPE.
            size_t end = tagEnd(position + 2, &sawBracket);
            if (sawBracket) return lines.corruptAt(std::min(position, text.size()), "DOCTYPE with an internal subset");
            if (end == std::string_view::npos) return lines.corruptAt(std::min(position, text.size()), "unterminated DOCTYPE");
            position = end + 1;
        } else if (startsWith(text, position, "</")) {
            size_t end = text.find('>', position);
            if (end == std::string_view::npos) return lines.corruptAt(std::min(position, text.size()), "unterminated end tag");
            if (depth == 0) return lines.corruptAt(std::min(position, text.size()), "end tag before the root element");
            position = end + 1;
            // Back at zero, this was the root's own end tag, and whatever follows it is not looked
            // at.
            if (--depth == 0) {
                extent.end = position;
                return extent;
            }
        } else {
            size_t end = tagEnd(position + 1, nullptr);
            if (end == std::string_view::npos) return lines.corruptAt(std::min(position, text.size()), "unterminated tag");
            // tagEnd() starts after the '<', so end - 1 is at least the '<' itself, even for "<>".
            bool empty = text[end - 1] == '/';
            // The character after "data" must be a slash or white space, which keeps a tag such as
            // <database/> out. The offset stored is that of the name, not of the '<', because that
            // is what isSelfClosing() compares with.
            if (empty && startsWith(text, position + 1, "data") &&
                (text[position + 5] == '/' || isXmlSpace(text[position + 5])))
                extent.selfClosedData.push_back(position + 1);
            position = end + 1;
            if (!empty) {
                ++depth;
            } else if (depth == 0) {
                // A self-closing root such as <dict/> is complete at once and never raises the
                // depth.
                extent.end = position;
                return extent;
            }
        }
    }
}

// Foundation's white space before an integer: bytes up to 0x20 and 0x7F-0xA0, and the
// UTF-8 forms of U+2000-U+200B, U+202F, U+205F and U+3000.
size_t skipNumberSpace(std::string_view text, size_t position) {
    while (position < text.size()) {
        auto byte = static_cast<uint8_t>(text[position]);
        if (byte <= 0x20 || (byte >= 0x7F && byte <= 0xA0)) {
            ++position;
            continue;
        }
        // The wide spaces take three bytes each: E2 80 89 is U+2009 and is skipped as a unit. A
        // shorter remainder cannot hold one.
        if (text.size() - position >= 3) {
            auto b1 = static_cast<uint8_t>(text[position + 1]);
            auto b2 = static_cast<uint8_t>(text[position + 2]);
            bool space = (byte == 0xE2 && b1 == 0x80 && (b2 <= 0x8B || b2 == 0xAF)) ||
                         (byte == 0xE2 && b1 == 0x81 && b2 == 0x9F) || (byte == 0xE3 && b1 == 0x80 && b2 == 0x80);
            if (space) {
                position += 3;
                continue;
            }
        }
        break;
    }
    return position;
}

// Accepts space, a sign, more space, then decimal digits or 0x and hexadecimal digits. "- 12"
// gives -12 and "0x1F" gives 31, but "12 " gives nothing, since nothing may follow the digits.
std::optional<Value> parseInteger(std::string_view text) {
    size_t position = skipNumberSpace(text, 0);
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        position = skipNumberSpace(text, position + 1);
    }
    unsigned base = 10;
    if (text.size() - position >= 2 && text[position] == '0' && (text[position + 1] == 'x' || text[position + 1] == 'X')) {
        base = 16;
        position += 2;
    }
    // Catches empty text, a lone sign and a bare "0x".
    if (position >= text.size()) return std::nullopt;
    uint64_t magnitude = 0;
    // Reading into an unsigned type makes from_chars refuse a sign, so "--5" fails here, as does a
    // value above 64 bits. The end pointer shows whether the whole text was used.
    auto result = std::from_chars(text.data() + position, text.data() + text.size(), magnitude, static_cast<int>(base));
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    if (!negative) return Value(magnitude);
    // A negative number may go one further than a positive int64_t. For -9223372036854775808 the
    // magnitude is exactly 2^63, and the unsigned subtraction below wraps to the bit pattern of
    // that value.
    if (magnitude > uint64_t{1} << 63) return std::nullopt;
    return Value(static_cast<int64_t>(0 - magnitude));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // `b` must already be in lower case, since just `a` is converted.
    return a.size() == b.size() && lowercase(a) == b;
}

// The C locale, for the rare overflowing real that from_chars will not give a value for.
locale_t cLocale() {
    // Created on the first call and kept for the life of the process, so callers must not free it.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

std::optional<double> parseReal(std::string_view text) {
    text.remove_prefix(skipNumberSpace(text, 0));
    // These words are matched before the grammar below, which knows digits alone. "nan" takes no
    // sign, unlike the infinities.
    if (equalsIgnoringCase(text, "nan")) return std::numeric_limits<double>::quiet_NaN();
    for (auto word : {"inf", "+inf", "infinity", "+infinity"}) {
        if (equalsIgnoringCase(text, word)) return std::numeric_limits<double>::infinity();
    }
    for (auto word : {"-inf", "-infinity"}) {
        if (equalsIgnoringCase(text, word)) return -std::numeric_limits<double>::infinity();
    }
    // sign? (digits [. digits*] | . digits) ([eE] sign? digits)?, and nothing else.
    size_t i = 0;
    auto digits = [&]() {
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and an empty
    // text do not.
    size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    std::string_view number = text;
    // from_chars accepts a leading minus but not a plus. The text holds at least one digit by now,
    // so front() has something to look at.
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves `value` untouched when the result is out of range, so 1e999 would come
        // back as 0. strtod_l needs a terminated string, hence the copy, and a fixed locale,
        // because some locales use a comma as the decimal point.
        std::string copy(number);
        return strtod_l(copy.c_str(), nullptr, cLocale());  // +-infinity or 0 as strtod gives
    }
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) return std::nullopt;
    return value;
}

// YYYY-MM-DDTHH:MM:SSZ with an optional '-' and any number of year digits (up to the
// years CivilTime takes), exactly two digits elsewhere, no fraction, zone or space.
std::optional<Date> parseDate(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    int64_t year = 0;
    size_t yearDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // At most eight digits, leading zeros included, which keeps the year below 100,000,000 and
        // the sum far from overflow.
        if (++yearDigits > 8) return std::nullopt;
        year = year * 10 + (text[i++] - '0');
    }
    if (yearDigits == 0) return std::nullopt;
    // Reads one separator and the two digits after it, "-07" for example, and moves past them. The
    // calls below must keep the order of the text because they share `i`.
    auto two = [&](char before, int& field) {
        if (i + 3 > text.size() || text[i] != before) return false;
        char a = text[i + 1], b = text[i + 2];
        if (a < '0' || a > '9' || b < '0' || b > '9') return false;
        field = (a - '0') * 10 + (b - '0');
        i += 3;
        return true;
    };
    CivilTime time;
    time.year = negative ? -year : year;
    if (!two('-', time.month) || !two('-', time.day) || !two('T', time.hour) || !two(':', time.minute) ||
        !two(':', time.second))
        return std::nullopt;
    // The 'Z' has to be the last character, so a fraction, another zone or a trailing space is
    // refused.
    if (i + 1 != text.size() || text[i] != 'Z') return std::nullopt;
    // Digits have been checked so far but not ranges: a month of 99 gets as far as toDate().
    return time.toDate();
}

// Text of <string>, <key> and the scalar elements with the five named and the numeric
// character references decoded; any other reference is an error.
bool appendDecoded(std::string_view raw, std::string& out) {
    // In "a&#x41;b" the first pass copies "a", reads 41 as hexadecimal and appends "A"; the second
    // starts after the semicolon and copies "b". When the result is false, `out` keeps what was
    // appended before the bad reference.
    size_t start = 0;
    while (true) {
        size_t amp = raw.find('&', start);
        out.append(raw.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start));
        if (amp == std::string_view::npos) return true;
        size_t semicolon = raw.find(';', amp);
        // Allows up to eleven characters between '&' and ';'. The bound makes a stray ampersand
        // fail even when some later text happens to hold a semicolon.
        if (semicolon == std::string_view::npos || semicolon - amp > 12) return false;
        std::string_view entity = raw.substr(amp + 1, semicolon - amp - 1);
        if (entity == "lt") out.push_back('<');
        else if (entity == "gt") out.push_back('>');
        else if (entity == "amp") out.push_back('&');
        else if (entity == "apos") out.push_back('\'');
        else if (entity == "quot") out.push_back('"');
        else if (entity.size() >= 2 && entity[0] == '#') {
            bool hex = entity[1] == 'x';  // lower-case x only, as on a device
            std::string_view number = entity.substr(hex ? 2 : 1);
            uint32_t codePoint = 0;
            auto result = std::from_chars(number.data(), number.data() + number.size(), codePoint, hex ? 16 : 10);
            // The end pointer check refuses trailing characters as in "&#12z;". Zero is refused
            // too, so a reference cannot bring in the NUL that read() keeps out of the document.
            if (number.empty() || result.ec != std::errc() || result.ptr != number.data() + number.size() ||
                codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                return false;
            UnicodeText::appendUtf8(codePoint, out);
        } else {
            return false;
        }
        // Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
        start = semicolon + 1;
    }
}

class Converter {
public:
    Converter(const std::vector<size_t>& selfClosedData, const LineTable& lines)
        : selfClosedData_(selfClosedData), lines_(lines) {}

    Result<Value> run(const pugi::xml_document& xml) {
        pugi::xml_node root;
        // Comments and processing instructions before the root are nodes as well, so the first
        // element is not always the first child.
        for (pugi::xml_node node : xml.children())
            if (node.type() == pugi::node_element) {
                root = node;
                break;
            }
        if (!root) return corrupt("no root element");
        Value value;
        // The <plist> wrapper is optional: a document whose root is a bare <dict>, or another
        // value element, is converted directly.
        if (std::string_view(root.name()) == "plist") {
            pugi::xml_node object;
            if (!onlyChild(root, object)) return error_;
            if (!object) return corrupt("<plist> holds no object");
            if (!convert(object, 0, value)) return error_;
        } else if (!convert(root, 0, value)) {
            return error_;
        }
        return value;
    }

private:
    // The error names the line of the element being read when reading stopped.
    bool fail(const std::string& description) {
        // For an element, offset_debug() is the position of its name in the parsed buffer, which
        // fits the line table because the parser works on that same buffer.
        error_ = current_ ? lines_.corruptAt(static_cast<size_t>(current_.offset_debug()), description)
                          : corrupt(description);
        return false;
    }
    bool failIn(pugi::xml_node node, const std::string& description) {
        // current_ may point at a child by now, so it is set back to the element the message names
        // before the line is looked up.
        current_ = node;
        return fail(tag(node.name()) + " " + description);
    }

    // Text between elements may only be white space; comments and processing
    // instructions are skipped.
    bool isIgnorable(pugi::xml_node child, pugi::xml_node parent) {
        // Not a plain test: when the answer is no, the error has already been stored against the
        // parent, and the caller just returns false.
        switch (child.type()) {
            case pugi::node_pcdata:
                if (isXmlSpaceOnly(child.value())) return true;
                return failIn(parent, "holds text \"" + std::string(child.value()).substr(0, 40) + "\"");
            case pugi::node_comment:
            case pugi::node_pi: return true;
            case pugi::node_cdata: return failIn(parent, "holds a CDATA section");
            default: return failIn(parent, "holds unexpected markup");
        }
    }

    bool leadingTextIsSpace(pugi::xml_node element) {
        // With embedded text, what precedes the first child is the element's value.
        if (isXmlSpaceOnly(element.value())) return true;
        return failIn(element, "holds text \"" + std::string(element.value()).substr(0, 40) + "\"");
    }

    bool onlyChild(pugi::xml_node element, pugi::xml_node& object) {
        // An element without children passes and leaves `object` empty; run() decides that this is
        // an error.
        if (!leadingTextIsSpace(element)) return false;
        for (pugi::xml_node child : element.children()) {
            if (child.type() == pugi::node_element) {
                if (object) return failIn(element, "holds more than one object");
                object = child;
            } else if (!isIgnorable(child, element)) {
                return false;
            }
        }
        return true;
    }

    // The text content of a leaf element; a comment, a processing instruction or an
    // element inside it is an error.
    bool textOf(pugi::xml_node element, std::string& out) {
        // Most text is one run without references: made at its size (appending would
        // leave up to twice the room, kept by the Value).
        std::string_view whole = element.value();
        if (!element.first_child() && whole.find('&') == std::string_view::npos) {
            out = std::string(whole);
            return true;
        }
        out.clear();
        if (!appendDecoded(element.value(), out)) return failIn(element, "holds an unknown or malformed entity");
        for (pugi::xml_node child : element.children()) {
            switch (child.type()) {
                case pugi::node_pcdata:
                    if (!appendDecoded(child.value(), out))
                        return failIn(element, "holds an unknown or malformed entity");
                    break;
                case pugi::node_cdata: out.append(child.value()); break;
                case pugi::node_comment: return failIn(element, "holds a comment");
                case pugi::node_element: return failIn(element, "holds the element " + tag(child.name()));
                default: return failIn(element, "holds unexpected markup");
            }
        }
        return true;
    }

    // Whether the tag was written <data/> rather than <data></data>.
    bool isSelfClosing(pugi::xml_node element) const {
        // Both sides are offsets of the tag name in the same buffer. The scan recorded them from
        // left to right, so the list is sorted as binary_search requires.
        auto offset = static_cast<size_t>(element.offset_debug());
        return std::binary_search(selfClosedData_.begin(), selfClosedData_.end(), offset);
    }

    bool enter(pugi::xml_node element, size_t depth) {
        // The root object has depth 0, so containers from 0 to kMaxDepth - 1 are accepted. Scalars
        // do not pass through here and may sit one level deeper. The limit also bounds the
        // recursion between convert() and the two container methods.
        if (depth >= PropertyListLimits::kMaxDepth)
            return failIn(element, "nested deeper than " + std::to_string(PropertyListLimits::kMaxDepth) + " containers");
        return true;
    }

    // Dispatches on the element name, which is matched with case. `out` is assigned just before a
    // true result, so after a failure it still holds what the caller put there.
    bool convert(pugi::xml_node element, size_t depth, Value& out) {
        current_ = element;
        std::string_view name = element.name();
        std::string text;
        if (name == "dict") return convertDictionary(element, depth, out);
        if (name == "array") return convertArray(element, depth, out);
        if (name == "string") {
            if (!textOf(element, text)) return false;
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") {
            if (!textOf(element, text)) return false;
            auto value = parseInteger(text);
            // The message quotes at most 40 bytes of the text, so a huge element does not make a
            // huge error.
            if (!value) return fail("<integer> \"" + text.substr(0, 40) + "\" is not an integer in range");
            out = std::move(*value);
            return true;
        }
        if (name == "real") {
            if (!textOf(element, text)) return false;
            auto value = parseReal(text);
            if (!value) return fail("<real> \"" + text.substr(0, 40) + "\" is not a number");
            out = Value(*value);
            return true;
        }
        if (name == "true" || name == "false") {
            // Even white space counts as content, so <true> </true> is refused. value() gives an
            // empty string when there is none, so it can be dereferenced.
            if (*element.value() || element.first_child()) return failIn(element, "is not empty");
            out = Value(name == "true");
            return true;
        }
        if (name == "date") {
            if (!textOf(element, text)) return false;
            auto value = parseDate(text);
            if (!value) return fail("<date> \"" + text.substr(0, 40) + "\" is not a valid date");
            out = Value(*value);
            return true;
        }
        if (name == "data") {
            if (!textOf(element, text)) return false;
            // <data/> and <data></data> look the same in the tree, so the offsets noted before
            // parsing decide. The second form goes on to the decoder with empty text.
            if (text.empty() && isSelfClosing(element)) return fail("<data/> is not a valid data element");
            auto bytes = Base64::decodeIgnoringWhitespace(text);
            if (!bytes) return fail("<data> holds invalid base64");
            out = Value(std::move(*bytes));
            return true;
        }
        return fail("unknown element " + tag(name));
    }

    // The elements among a node's children: containers are made at their size, with no
    // capacity left over once the file is read.
    static size_t elementCount(pugi::xml_node element) {
        size_t count = 0;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            count += child.type() == pugi::node_element;
        return count;
    }

    bool convertArray(pugi::xml_node element, size_t depth, Value& out) {
        if (!enter(element, depth) || !leadingTextIsSpace(element)) return false;
        Array array;
        array.reserve(elementCount(element));
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!isIgnorable(child, element)) return false;
                continue;
            }
            Value value;
            if (!convert(child, depth + 1, value)) return false;
            array.push_back(std::move(value));
        }
        out = Value(std::move(array));
        return true;
    }

    bool convertDictionary(pugi::xml_node element, size_t depth, Value& out) {
        if (!enter(element, depth) || !leadingTextIsSpace(element)) return false;
        Dictionary dictionary;
        dictionary.reserve(elementCount(element) / 2);  // fewer when a key repeats
        std::optional<std::string> key;
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) {
                if (!isIgnorable(child, element)) return false;
                continue;
            }
            std::string_view name = child.name();
            current_ = child;
            if (!key) {
                if (name != "key") return fail(tag(name) + " in <dict> has no <key>");
                key.emplace();
                if (!textOf(child, *key)) return false;
                continue;
            }
            if (name == "key") return fail("<key> \"" + key->substr(0, 40) + "\" is followed by another <key>");
            Value value;
            if (!convert(child, depth + 1, value)) return false;
            dictionary.set(std::move(*key), std::move(value));  // a repeated key keeps the last value
            key.reset();
        }
        if (key) return fail("<key> \"" + key->substr(0, 40) + "\" has no value");
        // A keyed archive's reference: {CF$UID: integer}.
        if (dictionary.size() == 1 && dictionary.entryAt(0).first == "CF$UID" && dictionary.entryAt(0).second.isInteger()) {
            const Value& number = dictionary.entryAt(0).second;
            if (number.isUnsignedInteger() || number.integer() < 0 || number.integer() > 0xFFFFFFFFll)
                return fail("CF$UID " + number.stringValue() + " is out of range");
            out = Value(Uid{number.unsignedInteger()});
            return true;
        }
        out = Value(std::move(dictionary));
        return true;
    }

    const std::vector<size_t>& selfClosedData_;
    const LineTable& lines_;
    // The element being read, from which fail() takes the line; while it is empty, errors carry no
    // line.
    pugi::xml_node current_;
    Error error_;
};

}  // namespace

namespace {

// Reads the UTF-8 document at [text, text + size), which pugixml overwrites as it parses.
Result<Value> readDocument(char* text, size_t size) {
    std::string_view document(text, size);
    if (document.find('\0') != std::string_view::npos) return corrupt("document holds a NUL character");
    LineTable lines(document);
    auto extent = endOfFirstElement(document, lines);
    if (!extent) return extent.error();
    document = document.substr(0, extent->end);

    // Text stays exactly as written (no end-of-line or entity processing by pugixml), and
    // a leaf's text is stored in the element itself, which halves the nodes of a plist.
    unsigned flags = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi | pugi::parse_embed_pcdata;
    // White space next to a CDATA section belongs to the string; elsewhere only white
    // space that is all of an element's text matters, which keeps the tree small.
    flags |= document.find("<![CDATA[") != std::string_view::npos ? pugi::parse_ws_pcdata
                                                                    : pugi::parse_ws_pcdata_single;
    // Parsed in place: the text is ours to overwrite, so pugixml need not copy it.
    pugi::xml_document xml;
    pugi::xml_parse_result parsed = xml.load_buffer_inplace(text, document.size(), flags, pugi::encoding_utf8);
    if (!parsed)
        return lines.corruptAt(static_cast<size_t>(parsed.offset),
                               std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset));
    return Converter(extent->selfClosedData, lines).run(xml);
}

}  // namespace

Result<Value> XmlPropertyListReader::read(const uint8_t* data, size_t size) {
    if (size > PropertyListLimits::kMaxInputSize) return corrupt("document is larger than the size limit");
    size_t start;
    auto decoded = decodeDocument(data, size, start);
    if (!decoded) return decoded.error();
    // pugixml overwrites what it parses, so the caller's bytes are copied first.
    std::string document =
        *decoded ? std::move(**decoded) : std::string(reinterpret_cast<const char*>(data) + start, size - start);
    return readDocument(document.data(), document.size());
}

Result<Value> XmlPropertyListReader::readInPlace(uint8_t* data, size_t size) {
    if (size > PropertyListLimits::kMaxInputSize) return corrupt("document is larger than the size limit");
    size_t start;
    auto decoded = decodeDocument(data, size, start);
    if (!decoded) return decoded.error();
    if (*decoded) return readDocument((*decoded)->data(), (*decoded)->size());
    return readDocument(reinterpret_cast<char*>(data) + start, size - start);
}

}  // namespace ovp
