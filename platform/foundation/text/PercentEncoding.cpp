// Percent-encoding of URL parts (see PercentEncoding.h). Small and table-free on purpose:
// curl's escaping knows only one character set and no Foundation rules.
#include "platform/foundation/text/PercentEncoding.h"

#include <cstdint>

namespace ovp {
namespace {

// Encodes and decodes URL text one byte at a time. The encoders differ only in which ASCII bytes
// they let through; every other byte goes to appendEscape, so a multi-byte UTF-8 character becomes
// one escape per byte. Decoding reverses the escapes first and then validates the whole result as
// UTF-8. The functions keep no state, so calls are independent of each other.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Accepts both letter cases; -1 marks a non-digit, which no real digit value (0 to 15) can collide
// with.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The byte must be unsigned: a negative char would shift to a negative table index. Byte 0xE9
// splits into 14 and 9 and gives "%E9".
void appendEscape(std::string& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t codePoint = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            codePoint = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            codePoint = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            codePoint = byte & 0x07;
        } else {
            // Lands here for stray continuation bytes (0x80 to 0xBF), for 0xC0 and 0xC1, which
            // could only start overlong forms, and for 0xF5 upwards, which lies beyond Unicode.
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off at the end fails
        // without reading past the text.
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. E2 82 AC starts as 0x2, becomes 0x82 and ends
            // as 0x20AC.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // The lead byte alone cannot rule these out: E0 80 AF decodes to 0x2F, an overlong form;
        // ED A0 80 to the surrogate 0xD800; F4 90 80 80 to 0x110000.
        if ((length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000) ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

bool PercentEncoding::isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

bool PercentEncoding::isSubDelimiter(unsigned char byte) {
    switch (byte) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

// '%' belongs to no set, so text that is already encoded is encoded again: "%20" becomes "%2520".
bool PercentEncoding::isAllowed(unsigned char byte, UrlAllowedCharacters allowed) {
    if (isUnreserved(byte)) return true;
    switch (allowed) {
    case UrlAllowedCharacters::Query:
    case UrlAllowedCharacters::Fragment:
        return isSubDelimiter(byte) || byte == ':' || byte == '@' || byte == '/' || byte == '?';
    case UrlAllowedCharacters::Path:
        // ';' once separated path parameters, so Foundation's path set leaves it out.
        return (isSubDelimiter(byte) && byte != ';') || byte == ':' || byte == '@' || byte == '/';
    case UrlAllowedCharacters::Host:
        return isSubDelimiter(byte) || byte == ':' || byte == '[' || byte == ']';
    case UrlAllowedCharacters::User:
    case UrlAllowedCharacters::Password:
        return isSubDelimiter(byte);
    }
    return false;
}

std::string PercentEncoding::addingPercentEncoding(std::string_view text, UrlAllowedCharacters allowed) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (isAllowed(byte, allowed)) {
            out.push_back(c);
        } else {
            appendEscape(out, byte);
        }
    }
    return out;
}

std::optional<std::string> PercentEncoding::removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '+' is copied unchanged, so text from formUrlEncoded does not get its spaces back
        // here.
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two digits must follow: "%4" has size 2 and fails at i = 0, while "%41" has size 3 and
        // passes.
        if (i + 2 >= text.size()) return std::nullopt;
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>((high << 4) | low));
        // Skips the two digits; the loop's own step skips the '%'.
        i += 2;
    }
    // Validation waits for the full output because one character may be spread over several
    // escapes. It also refuses malformed bytes that were in the text unescaped.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

// Stricter than the Query set, which leaves '&' and '=' alone because they separate pairs. Here
// "a&b" becomes "a%26b", and a space "%20" rather than '+'.
std::string PercentEncoding::queryValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out.push_back(c);
        } else {
            appendEscape(out, byte);
        }
    }
    return out;
}

std::string PercentEncoding::formUrlEncoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // isUnreserved does not fit here: this form keeps '*' and encodes '~', so "a b~" becomes
        // "a+b%7E". A literal '+' becomes "%2B", which keeps it distinct from a space.
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '*' || byte == '-' || byte == '.' || byte == '_') {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            appendEscape(out, byte);
        }
    }
    return out;
}

}  // namespace ovp
