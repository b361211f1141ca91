/*
 * Formats a Value tree as XML text in one fixed buffer and passes the buffer to a sink whenever
 * the next piece would not fit. A caller runs begin(), then write(), then finish(), which alone
 * sends the last partly filled buffer. Small pieces reserve space with room() and then advance
 * used_. Refusals travel back up the recursion as false with the reason kept in the base class,
 * and by then earlier text may already have reached the sink.
 */
#include "platform/foundation/plist/XmlPropertyListOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/foundation/plist/CivilTime.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/UnicodeText.h"
#include "platform/foundation/text/Base64.h"

namespace ovp {

namespace {

constexpr std::string_view kPrologue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kEpilogue = "</plist>\n";

// Scalars are formatted into the buffer directly, in at most kScalarRoom bytes.
constexpr size_t kScalarRoom = 64;

// Returns the position just past the text. Seventeen significant digits bring back the same double
// when read, at the price of output such as 0.10000000000000001 for 0.1.
char* realText(char* at, char* end, double real) {
    auto copy = [at](std::string_view text) { return std::copy(text.begin(), text.end(), at); };
    if (std::isnan(real)) return copy("nan");
    if (std::isinf(real)) return copy(real > 0 ? "+infinity" : "-infinity");
    // Negative zero also compares equal to 0, so it loses its sign here. Without this case
    // to_chars would give "0" or "-0".
    if (real == 0) return copy("0.0");
    // %.17g in the C locale, whatever the process locale is.
    return std::to_chars(at, end, real, std::chars_format::general, 17).ptr;
}

char* integerText(char* at, char* end, const Value& value) {
    return value.isUnsignedInteger() ? std::to_chars(at, end, value.unsignedInteger()).ptr
                                     : std::to_chars(at, end, value.integer()).ptr;
}

// "2004-10-26T10:33:33Z", for years 0-9999 (CivilTime::xmlText for the others).
char* dateText(char* at, const CivilTime& time) {
    // Holds for 0 to 99 only: 7 gives "07".
    auto two = [](char* to, int value) {
        to[0] = static_cast<char>('0' + value / 10);
        to[1] = static_cast<char>('0' + value % 10);
    };
    int year = static_cast<int>(time.year);
    // 2004 splits into 20 and 04, and year 45 into 00 and 45, so the year fills four places.
    two(at, year / 100);
    two(at + 2, year % 100);
    at[4] = '-';
    two(at + 5, time.month);
    at[7] = '-';
    two(at + 8, time.day);
    at[10] = 'T';
    two(at + 11, time.hour);
    at[13] = ':';
    two(at + 14, time.minute);
    at[16] = ':';
    two(at + 17, time.second);
    at[19] = 'Z';
    return at + 20;
}

}  // namespace

// The sink is kept by reference, so the caller's function object must outlive this one; a
// temporary made in the constructor call would dangle.
XmlPropertyListOutput::XmlPropertyListOutput(const Sink& sink)
    : PropertyListWriteRefusal("XML property list"), sink_(sink), buffer_(new char[kChunkSize]) {}

void XmlPropertyListOutput::begin() { append(kPrologue); }

// The answer covers a sink failure at any earlier point, since failed_ stays set. A value refused
// by write() does not set failed_, so the caller must heed write()'s own result.
bool XmlPropertyListOutput::finish() {
    append(kEpilogue);
    return flush();
}

// A sink that refused a chunk ends the write: every later write() answers false at once.
void XmlPropertyListOutput::sinkFailed() {
    fail("cannot write");
    failed_ = true;
}

// Hands the buffer to the sink and empties it; after a failure the text is dropped.
bool XmlPropertyListOutput::flush() {
    if (failed_) {
        used_ = 0;
        return false;
    }
    if (used_ > 0 && !sink_(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer_.get()), used_)))
        sinkFailed();
    // Emptied after a failure too, so room() still finds space and later appends stay inside the
    // buffer.
    used_ = 0;
    return !failed_;
}

// Room for `count` more bytes at the end of the buffer (count <= kChunkSize).
char* XmlPropertyListOutput::room(size_t count) {
    // With 6 bytes left and 10 asked for, the buffer is flushed and the pointer is its start. The
    // caller must add what it wrote to used_ itself, and must not keep the pointer across another
    // call that may flush.
    if (kChunkSize - used_ < count) flush();
    return buffer_.get() + used_;
}

void XmlPropertyListOutput::append(std::string_view text) {
    // Text above half a chunk (524288 bytes) goes to the sink without being copied. The flush
    // comes first because the buffered bytes precede it in the document.
    if (text.size() > kChunkSize / 2) {
        flush();
        if (!failed_ && !sink_(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
            sinkFailed();
        return;
    }
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
}

void XmlPropertyListOutput::push(char c) {
    *room(1) = c;
    ++used_;
}

void XmlPropertyListOutput::indent(size_t level) {
    // Deeper than the writer goes only as far as kMaxDepth; a chunk holds that easily.
    std::memset(room(level), '\t', level);
    used_ += level;
}

void XmlPropertyListOutput::line(size_t level, std::string_view text) {
    indent(level);
    append(text);
    push('\n');
}

// Text with & < > escaped, nothing else (quotes and control characters stay raw).
bool XmlPropertyListOutput::appendEscaped(std::string_view text) {
    // Checked before the first byte of the text is appended, though the caller has already written
    // the opening tag.
    if (!UnicodeText::isAscii(text) && !UnicodeText::isValidUtf8(text)) return fail("string is not valid UTF-8");
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string_view replacement;
        switch (text[i]) {
            case '&': replacement = "&amp;"; break;
            case '<': replacement = "&lt;"; break;
            case '>': replacement = "&gt;"; break;
            case '\0': return fail("string holds U+0000, which XML cannot carry");
            default: continue;
        }
        // Copies the plain run before the escaped character in one piece: for "a<b" this appends
        // "a", then "&lt;", and the tail "b" follows after the loop. Bytes of multi-byte UTF-8 are
        // 0x80 or above and match none of the cases.
        append(text.substr(start, i - start));
        append(replacement);
        start = i + 1;
    }
    append(text.substr(start));
    return true;
}

void XmlPropertyListOutput::open(size_t level, std::string_view name) {
    indent(level);
    char* at = room(name.size() + 2);
    at[0] = '<';
    std::memcpy(at + 1, name.data(), name.size());
    at[name.size() + 1] = '>';
    used_ += name.size() + 2;
}

void XmlPropertyListOutput::close(std::string_view name) {
    char* at = room(name.size() + 4);
    at[0] = '<';
    at[1] = '/';
    std::memcpy(at + 2, name.data(), name.size());
    at[name.size() + 2] = '>';
    at[name.size() + 3] = '\n';
    used_ += name.size() + 4;
}

bool XmlPropertyListOutput::element(size_t level, std::string_view name, std::string_view text) {
    open(level, name);
    if (!appendEscaped(text)) return false;
    close(name);
    return true;
}

// The text is not escaped, so it must hold no markup characters; numbers and dates qualify.
void XmlPropertyListOutput::scalar(size_t level, std::string_view name, std::string_view text) {
    open(level, name);
    append(text);
    close(name);
}

template <typename Format>
void XmlPropertyListOutput::formatted(size_t level, std::string_view name, Format format) {
    open(level, name);
    // Taken after open(), which may flush and move the end of the buffer. Only the bytes the
    // formatter produced are counted, and close() reuses the rest.
    char* at = room(kScalarRoom);
    used_ += static_cast<size_t>(format(at, at + kScalarRoom) - at);
    close(name);
}

void XmlPropertyListOutput::data(size_t level, const Bytes& bytes) {
    line(level, "<data>");
    std::string encoded = Base64::encode(bytes);
    // A TAB counts as eight of the 76 columns; the indentation stops growing at 8 TABs.
    size_t tabs = std::min<size_t>(level, 8);
    // Level 2 gives 60 characters a line, level 8 and deeper 12. The width is a multiple of 4 at
    // each level, so no base64 group is split across lines.
    size_t width = 76 - 8 * tabs;
    // Empty data gives no lines but keeps both tags; XmlPropertyListReader refuses the short form
    // <data/>.
    for (size_t start = 0; start < encoded.size(); start += width) {
        indent(tabs);
        append(std::string_view(encoded).substr(start, width));
        push('\n');
    }
    line(level, "</data>");
}

bool XmlPropertyListOutput::write(const Value& value, size_t level) {
    // Stops the walk over the tree once the sink has failed. The write during which it failed may
    // still have answered true.
    if (failed_) return false;
    switch (value.type()) {
        case Value::Type::Boolean: line(level, value.boolean() ? "<true/>" : "<false/>"); return true;
        case Value::Type::Integer:
            formatted(level, "integer", [&](char* at, char* end) { return integerText(at, end, value); });
            return true;
        case Value::Type::Real:
            formatted(level, "real", [&](char* at, char* end) { return realText(at, end, value.real()); });
            return true;
        case Value::Type::String: return element(level, "string", *value.asString());
        case Value::Type::Data: data(level, *value.asData()); return true;
        case Value::Type::Date: {
            auto time = CivilTime::fromDate(value.date());
            if (!time) return fail("date " + std::to_string(value.date().secondsSinceReferenceDate) + " has no XML form");
            // dateText has room for four year digits only: 12345 / 100 is 123, whose first
            // character would be '0' + 12, a '<'.
            if (time->year < 0 || time->year > 9999) {
                scalar(level, "date", time->xmlText());
            } else {
                formatted(level, "date", [&](char* at, char*) { return dateText(at, *time); });
            }
            return true;
        }
        case Value::Type::Uid:
            // The reader turns a dictionary with this single key back into a Uid and applies the
            // same upper bound.
            if (value.uid().value > 0xFFFFFFFFull)
                return fail("UID " + std::to_string(value.uid().value) + " is above 2^32-1");
            // As keyed archives look in XML.
            line(level, "<dict>");
            line(level + 1, "<key>CF$UID</key>");
            scalar(level + 1, "integer", std::to_string(value.uid().value));
            line(level, "</dict>");
            return true;
        case Value::Type::Array: {
            // Tested before the empty case, so an empty container at the limit is refused too.
            // This also bounds the recursion.
            if (level >= PropertyListLimits::kMaxDepth) return tooDeep();
            const Array& array = *value.asArray();
            if (array.empty()) {
                line(level, "<array/>");
                return true;
            }
            line(level, "<array>");
            for (const Value& element : array)
                if (!write(element, level + 1)) return false;
            line(level, "</array>");
            return true;
        }
        case Value::Type::Dictionary: {
            if (level >= PropertyListLimits::kMaxDepth) return tooDeep();
            const Dictionary& dictionary = *value.asDictionary();
            if (dictionary.empty()) {
                line(level, "<dict/>");
                return true;
            }
            // Sorting pointers leaves the caller's dictionary in its own order and copies no keys
            // or values.
            std::vector<const Dictionary::Entry*> entries;
            entries.reserve(dictionary.size());
            for (const auto& entry : dictionary) entries.push_back(&entry);
            // This differs from byte order: U+10000 starts with the unit 0xD800 and sorts before
            // U+FF61, though its UTF-8 bytes sort after.
            auto inOrder = [](const auto* a, const auto* b) { return UnicodeText::lessInUtf16Order(a->first, b->first); };
            // Lists written by Apple's tools come sorted already.
            if (!std::is_sorted(entries.begin(), entries.end(), inOrder))
                std::sort(entries.begin(), entries.end(), inOrder);
            line(level, "<dict>");
            for (const auto* entry : entries) {
                if (!key(level + 1, entry->first)) return false;
                if (!write(entry->second, level + 1)) return false;
            }
            line(level, "</dict>");
            return true;
        }
        // These leave the switch for the shared refusal below, as would a type value that matches
        // no case.
        case Value::Type::Null:
        case Value::Type::Object: break;
    }
    return failKind(value.type());
}

}  // namespace ovp
