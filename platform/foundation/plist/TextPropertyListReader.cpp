/*
 * Reads old-style property lists and strings tables with a recursive-descent parser over UTF-8
 * text. The entry points decode or validate the bytes, then run a Parser, which moves one position
 * forward through the text while building the value. Its parsing methods return false once fail
 * has stored an error with its line number, and callers pass that false up to run. The strings
 * mode differs in accepting zero-length text and in requiring a dictionary as the result.
 */
#include "platform/foundation/plist/TextPropertyListReader.h"

#include <algorithm>
#include <string>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

// Bytes 0x80-0xFF of the NeXTSTEP encoding, which octal escapes above \177 name.
// 0xFE and 0xFF are unassigned.
constexpr char16_t kNextStepHighHalf[128] = {
    0x00A0, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC,
    0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D9, 0x00DA, 0x00DB,
    0x00DC, 0x00DD, 0x00DE, 0x00B5, 0x00D7, 0x00F7, 0x00A9, 0x00A1, 0x00A2, 0x00A3, 0x2044, 0x00A5, 0x0192,
    0x00A7, 0x00A4, 0x2019, 0x201C, 0x00AB, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x00AE, 0x2013, 0x2020, 0x2021,
    0x00B7, 0x00A6, 0x00B6, 0x2022, 0x201A, 0x201E, 0x201D, 0x00BB, 0x2026, 0x2030, 0x00AC, 0x00BF, 0x00B9,
    0x02CB, 0x00B4, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x00A8, 0x00B2, 0x02DA, 0x00B8, 0x00B3, 0x02DD,
    0x02DB, 0x02C7, 0x2014, 0x00B1, 0x00BC, 0x00BD, 0x00BE, 0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5,
    0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00C6, 0x00ED, 0x00AA, 0x00EE, 0x00EF, 0x00F0, 0x00F1,
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00E6, 0x00F9, 0x00FA, 0x00FB,
    0x0131, 0x00FC, 0x00FD, 0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x00FF, 0xFFFD, 0xFFFD};

Error corrupt(std::string description) {
    return Error(kCocoaErrorDomain, kPropertyListReadCorruptError, "old-style property list: " + std::move(description));
}

bool isUnquotedCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '/' || c == ':' || c == '.' || c == '-';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses one text, which must outlive the parser because only a view of it is kept. The methods
// that parse a piece start at its first character and leave position_ just after it, so the caller
// skips the white space that follows.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The whole text as one value; `emptyIsDictionary` makes zero-length text an empty
    // dictionary instead of an error.
    Result<Value> run(bool emptyIsDictionary) {
        // Only zero-length text is refused here. Text holding nothing but white space or comments
        // gives an empty dictionary in both modes.
        if (text_.empty() && !emptyIsDictionary) return corrupt("empty text");
        if (!skipSpace()) return error_;
        if (atEnd()) return Value(Dictionary());
        Value root;
        if (!parseValue(0, root)) return error_;
        if (!skipSpace()) return error_;
        if (atEnd()) return root;
        if (!root.isString()) return failResult("junk after the property list");
        // A string followed by more text: the whole text is the inside of a dictionary.
        position_ = 0;
        // For `a = b;` the first pass reads the string a and stops at '='; the second pass starts
        // again from the beginning and reads a as a key. A lone `a` never gets here and stays a
        // string.
        Dictionary dictionary;
        if (!parseDictionaryBody(0, false, dictionary)) return error_;
        return Value(std::move(dictionary));
    }

private:
    bool atEnd() const { return position_ >= text_.size(); }
    // Needs a character to be left, so callers check atEnd first.
    char peek() const { return text_[position_]; }

    bool fail(const std::string& description) {
        size_t line = 1 + static_cast<size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(
                                                                              std::min(position_, text_.size())),
                                                         '\n'));
        error_ = corrupt("line " + std::to_string(line) + ": " + description);
        error_.line = line;
        return false;
    }
    Result<Value> failResult(const std::string& description) {
        fail(description);
        return error_;
    }

    std::string describeCharacter() const {
        auto byte = static_cast<uint8_t>(peek());
        // Visible ASCII is shown as itself; a space, a control character or part of a multi-byte
        // character is shown as its byte value, for example byte 0xC3.
        if (byte >= 0x21 && byte < 0x7F) return std::string("'") + peek() + "'";
        const char digits[] = "0123456789ABCDEF";
        return std::string("byte 0x") + digits[byte >> 4] + digits[byte & 0x0F];
    }

    // White space, U+2028, U+2029 and both kinds of comment.
    bool skipSpace() {
        // Fails only on an unterminated comment. Reaching the end of the text counts as success,
        // which is why callers test atEnd afterwards.
        while (!atEnd()) {
            char c = peek();
            if (isSpace(c)) {
                ++position_;
            } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '/') {
                // Only a newline ends this comment, not a carriage return alone; the end of the
                // text ends it without an error.
                size_t end = text_.find('\n', position_);
                position_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else if (c == '/' && position_ + 1 < text_.size() && text_[position_ + 1] == '*') {
                size_t end = text_.find("*/", position_ + 2);
                if (end == std::string_view::npos) return fail("unterminated comment");
                position_ = end + 2;
            } else if (text_.compare(position_, 3, "\xE2\x80\xA8") == 0 || text_.compare(position_, 3, "\xE2\x80\xA9") == 0) {
                position_ += 3;
            } else {
                break;
            }
        }
        return true;
    }

    bool enter(size_t depth) {
        // `depth` counts the containers already open around this one, so 0 to 127 pass and a 129th
        // nested container is refused. This also bounds the recursion, since parseValue and the
        // container methods call each other.
        if (depth >= PropertyListLimits::kMaxDepth)
            return fail("containers nested deeper than " + std::to_string(PropertyListLimits::kMaxDepth));
        return true;
    }

    // `depth` is the number of containers around the value. Apart from data and containers
    // everything is a string: 42 and YES come out as text, not as a number or a boolean.
    bool parseValue(size_t depth, Value& out) {
        if (!skipSpace()) return false;
        if (atEnd()) return fail("unexpected end of text");
        char c = peek();
        if (c == '{') {
            if (!enter(depth)) return false;
            // The brace is consumed here because parseDictionaryBody also serves text without
            // braces.
            ++position_;
            Dictionary dictionary;
            if (!parseDictionaryBody(depth, true, dictionary)) return false;
            out = Value(std::move(dictionary));
            return true;
        }
        if (c == '(') return parseArray(depth, out);
        if (c == '<') return parseData(out);
        if (c == '"' || c == '\'' || isUnquotedCharacter(c)) {
            std::string text;
            if (!parseString(text)) return false;
            out = Value(std::move(text));
            return true;
        }
        return fail("unexpected " + describeCharacter());
    }

    // With `braced` the body ends at '}' and the end of the text is an error; without it the body
    // runs to the end of the text, and a stray '}' fails as a bad key.
    bool parseDictionaryBody(size_t depth, bool braced, Dictionary& dictionary) {
        while (true) {
            if (!skipSpace()) return false;
            if (atEnd()) {
                if (braced) return fail("dictionary is missing its '}'");
                return true;
            }
            char c = peek();
            if (braced && c == '}') {
                ++position_;
                return true;
            }
            // parseString relies on this check: on any other character it would return an empty
            // key without moving forward.
            if (c != '"' && c != '\'' && !isUnquotedCharacter(c))
                return fail("expected a string key, found " + describeCharacter());
            std::string key;
            if (!parseString(key) || !skipSpace()) return false;
            if (atEnd()) return fail("missing ';' after the key \"" + key.substr(0, 40) + "\"");
            if (peek() == ';') {  // `key;` stands for `key = key;`
                ++position_;
                // The value copies the key before the key itself is moved into the dictionary.
                Value value(key);
                dictionary.set(std::move(key), std::move(value));
                continue;
            }
            if (peek() != '=')
                return fail("expected '=' or ';' after the key \"" + key.substr(0, 40) + "\", found " + describeCharacter());
            ++position_;
            Value value;
            // The value lies inside this dictionary, hence depth + 1. A dictionary without braces
            // counts as a level in the same way.
            if (!parseValue(depth + 1, value) || !skipSpace()) return false;
            // The ';' is required after the last entry too, so {a = b} is refused and {a = b;} is
            // accepted.
            if (atEnd() || peek() != ';') return fail("missing ';' after the value of \"" + key.substr(0, 40) + "\"");
            ++position_;
            dictionary.set(std::move(key), std::move(value));  // later duplicates replace earlier ones
        }
    }

    bool parseArray(size_t depth, Value& out) {
        if (!enter(depth)) return false;
        ++position_;
        Array array;
        while (true) {
            if (!skipSpace()) return false;
            if (atEnd()) return fail("array is missing its ')'");
            if (peek() == ')') break;
            Value element;
            // An element must stand before each comma: () and (a,) are accepted, while (,) fails
            // here on the comma.
            if (!parseValue(depth + 1, element) || !skipSpace()) return false;
            array.push_back(std::move(element));
            if (atEnd()) return fail("array is missing its ')'");
            if (peek() == ',') {
                ++position_;  // a trailing comma before ')' is allowed
                continue;
            }
            if (peek() != ')') return fail("expected ',' or ')' in an array, found " + describeCharacter());
            break;
        }
        // Both ways out of the loop leave position_ on the ')', which is stepped over here.
        ++position_;
        out = Value(std::move(array));
        return true;
    }

    bool parseData(Value& out) {
        ++position_;
        Bytes bytes;
        // Holds the first digit of a byte until the second arrives; -1 means none is waiting.
        int high = -1;
        while (true) {
            if (atEnd()) return fail("data is missing its '>'");
            char c = peek();
            if (c == '>') break;
            // White space may fall anywhere, even between the two digits of a byte, so <0 f> is
            // the single byte 0x0F. Comments are not recognised inside data.
            if (isSpace(c)) {
                ++position_;
                continue;
            }
            int digit = hexDigit(c);
            if (digit < 0) return fail("unexpected " + describeCharacter() + " in data");
            if (high < 0) {
                high = digit;
            } else {
                // For a1 the waiting digit is 10, and 10 << 4 | 1 gives 0xA1.
                bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
                high = -1;
            }
            ++position_;
        }
        // A digit still waiting at '>' has no partner, as in <0fa>.
        if (high >= 0) return fail("data has an odd number of hex digits");
        ++position_;
        out = Value(std::move(bytes));
        return true;
    }

    // The caller has already checked that the first character is a quote or an unquoted character,
    // so an unquoted string is never empty.
    bool parseString(std::string& out) {
        char c = peek();
        if (c == '"' || c == '\'') return parseQuoted(out);
        size_t start = position_;
        while (!atEnd() && isUnquotedCharacter(peek())) ++position_;
        out.assign(text_.substr(start, position_ - start));
        return true;
    }

    // Up to `maximum` hex digits as a number (0 when there are none).
    unsigned hexNumber(size_t maximum) {
        // Stops at the first character that is not a hex digit, so \U41 followed by a space gives
        // 0x41. Callers ask for at most four digits, which keeps the number within 0xFFFF.
        unsigned number = 0;
        for (size_t i = 0; i < maximum && !atEnd() && hexDigit(peek()) >= 0; ++i, ++position_)
            number = number * 16 + static_cast<unsigned>(hexDigit(peek()));
        return number;
    }

    bool parseUnicodeEscape(std::string& out) {
        unsigned unit = hexNumber(4);
        // A low surrogate is valid only as the second half of a pair, which the branch below
        // consumes together with its high half.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return fail("\\U escape is an unpaired low surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // Only a \U low surrogate straight after completes the character.
            if (text_.compare(position_, 2, "\\U") != 0) return fail("\\U escape is an unpaired high surrogate");
            position_ += 2;
            unsigned low = hexNumber(4);
            if (low < 0xDC00 || low > 0xDFFF) return fail("\\U escape is an unpaired high surrogate");
            // Joins the halves: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            UnicodeText::appendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
            return true;
        }
        UnicodeText::appendUtf8(unit, out);
        return true;
    }

    bool parseQuoted(std::string& out) {
        char quote = peek();
        ++position_;
        out.clear();
        while (true) {
            // Plain text is copied in runs up to the next closing quote or backslash. The other
            // kind of quote and raw newlines are ordinary characters here.
            size_t start = position_;
            while (!atEnd() && peek() != quote && peek() != '\\') ++position_;
            out.append(text_.substr(start, position_ - start));
            if (atEnd()) return fail("unterminated quoted string");
            char c = peek();
            ++position_;
            if (c == quote) return true;
            // The text ended right after a backslash, so there is no character to read as the
            // escape.
            if (atEnd()) return fail("unterminated quoted string");
            char escaped = peek();
            ++position_;
            switch (escaped) {
                case 'a': out.push_back('\a'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'v': out.push_back('\v'); break;
                case 'U':
                    if (!parseUnicodeEscape(out)) return false;
                    break;
                case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
                    // Up to three octal digits in all, the first already taken: \101 is 1 * 64 + 0
                    // * 8 + 1 = 65, the letter A.
                    unsigned number = static_cast<unsigned>(escaped - '0');
                    for (int i = 0; i < 2 && !atEnd() && peek() >= '0' && peek() <= '7'; ++i, ++position_)
                        number = number * 8 + static_cast<unsigned>(peek() - '0');
                    // Three digits can reach 511, so this limit keeps the index below within the
                    // table's 128 entries.
                    if (number > 0377) return fail("octal escape above \\377");
                    // Numbers below 0x80 are single UTF-8 bytes already. Higher ones go through
                    // the table: \200 is 128, entry 0, which is U+00A0 and takes two bytes.
                    if (number < 0x80) out.push_back(static_cast<char>(number));
                    else UnicodeText::appendUtf8(kNextStepHighHalf[number - 0x80], out);
                    break;
                }
                // Any other character stands for itself (\" \\ \' and a newline among them);
                // the rest of a multi-byte character follows as plain text.
                default: out.push_back(escaped); break;
            }
        }
    }

    std::string_view text_;
    // Byte offset of the next unread character; never beyond text_.size(), which the compare calls
    // need in order not to throw.
    size_t position_ = 0;
    // Meaningful only after a method has returned false.
    Error error_;
};

Result<std::string> decode(const uint8_t* data, size_t size) {
    // The size is checked before decoding, so oversized input is refused without building a
    // converted copy.
    if (size > PropertyListLimits::kMaxInputSize) return corrupt("text is larger than the size limit");
    std::string why;
    auto text = UnicodeText::decodeMarkedText(data, size, &why);
    if (!text) return corrupt(why);
    return std::move(*text);
}

}  // namespace

Result<Value> TextPropertyListReader::read(const uint8_t* data, size_t size) {
    if (size == 0) return corrupt("empty text");
    auto text = decode(data, size);
    if (!text) return text.error();
    // The parser views the local text, but the value it returns owns its strings, so nothing
    // refers to the text after the return.
    return Parser(*text).run(false);
}

Result<Value> TextPropertyListReader::readText(std::string_view utf8) {
    // The parser copies string bytes unchanged, so checking the whole text once here keeps invalid
    // UTF-8 out of the values.
    if (!UnicodeText::isValidUtf8(utf8)) return corrupt("invalid UTF-8");
    return Parser(utf8).run(false);
}

Result<Dictionary> TextPropertyListReader::readStrings(const uint8_t* data, size_t size) {
    auto text = decode(data, size);
    if (!text) return text.error();
    // Zero-length text gives an empty table here, while read and readText treat it as an error.
    auto value = Parser(*text).run(true);
    if (!value) return value.error();
    // A file holding a single word, for example, parses as a string and is refused here.
    if (!value->isDictionary()) return corrupt("a strings table must be a dictionary, not a " + std::string(value->typeName()));
    return std::move(*value->asDictionary());
}

}  // namespace ovp
