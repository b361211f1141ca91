#include "platform/foundation/plist/XmlPropertyListWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/plist/CivilTime.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/foundation/plist/PropertyListWriteRefusal.h"
#include "platform/foundation/plist/UnicodeText.h"

namespace ovp {

namespace {

constexpr std::string_view kPrologue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr std::string_view kEpilogue = "</plist>\n";

class Writer : private PropertyListWriteRefusal {
public:
    Writer() : PropertyListWriteRefusal("XML property list") {}

    Result<Bytes> run(const Value& root) {
        out_.reserve(4096);
        append(kPrologue);
        if (!write(root, 0)) return error();
        append(kEpilogue);
        return std::move(out_);
    }

private:
    void append(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
    void indent(size_t level) { out_.insert(out_.end(), level, '\t'); }
    void line(size_t level, std::string_view text) {
        indent(level);
        append(text);
        out_.push_back('\n');
    }

    // Text with & < > escaped, nothing else (quotes and control characters stay raw).
    bool appendEscaped(const std::string& text) {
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
            append(std::string_view(text).substr(start, i - start));
            append(replacement);
            start = i + 1;
        }
        append(std::string_view(text).substr(start));
        return true;
    }

    bool element(size_t level, std::string_view name, const std::string& text) {
        indent(level);
        out_.push_back('<');
        append(name);
        out_.push_back('>');
        if (!appendEscaped(text)) return false;
        append("</");
        append(name);
        append(">\n");
        return true;
    }

    void scalar(size_t level, std::string_view name, std::string_view text) {
        indent(level);
        out_.push_back('<');
        append(name);
        out_.push_back('>');
        append(text);
        append("</");
        append(name);
        append(">\n");
    }

    static std::string realText(double real) {
        if (std::isnan(real)) return "nan";
        if (std::isinf(real)) return real > 0 ? "+infinity" : "-infinity";
        if (real == 0) return "0.0";
        // %.17g in the C locale, whatever the process locale is.
        char text[64];
        auto result = std::to_chars(text, text + sizeof text, real, std::chars_format::general, 17);
        return std::string(text, result.ptr);
    }

    static std::string integerText(const Value& value) {
        return value.isUnsignedInteger() ? std::to_string(value.unsignedInteger()) : std::to_string(value.integer());
    }

    void data(size_t level, const Bytes& bytes) {
        line(level, "<data>");
        std::string encoded = Base64::encode(bytes);
        // A TAB counts as eight of the 76 columns; the indentation stops growing at 8 TABs.
        size_t tabs = std::min<size_t>(level, 8);
        size_t width = 76 - 8 * tabs;
        for (size_t start = 0; start < encoded.size(); start += width) {
            indent(tabs);
            append(std::string_view(encoded).substr(start, width));
            out_.push_back('\n');
        }
        line(level, "</data>");
    }

    bool write(const Value& value, size_t level) {
        switch (value.type()) {
            case Value::Type::Boolean: line(level, value.boolean() ? "<true/>" : "<false/>"); return true;
            case Value::Type::Integer: scalar(level, "integer", integerText(value)); return true;
            case Value::Type::Real: scalar(level, "real", realText(value.real())); return true;
            case Value::Type::String: return element(level, "string", *value.asString());
            case Value::Type::Data: data(level, *value.asData()); return true;
            case Value::Type::Date: {
                auto time = CivilTime::fromDate(value.date());
                if (!time) return fail("date " + std::to_string(value.date().secondsSinceReferenceDate) + " has no XML form");
                scalar(level, "date", time->xmlText());
                return true;
            }
            case Value::Type::Uid:
                if (value.uid().value > 0xFFFFFFFFull)
                    return fail("UID " + std::to_string(value.uid().value) + " is above 2^32-1");
                // As keyed archives look in XML.
                line(level, "<dict>");
                line(level + 1, "<key>CF$UID</key>");
                scalar(level + 1, "integer", std::to_string(value.uid().value));
                line(level, "</dict>");
                return true;
            case Value::Type::Array: {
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
                std::vector<const Dictionary::Entry*> entries;
                entries.reserve(dictionary.size());
                for (const auto& entry : dictionary) entries.push_back(&entry);
                std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
                    return UnicodeText::lessInUtf16Order(a->first, b->first);
                });
                line(level, "<dict>");
                for (const auto* entry : entries) {
                    if (!element(level + 1, "key", entry->first)) return false;
                    if (!write(entry->second, level + 1)) return false;
                }
                line(level, "</dict>");
                return true;
            }
            case Value::Type::Null:
            case Value::Type::Object: break;
        }
        return failKind(value.type());
    }

    Bytes out_;
};

}  // namespace

Result<Bytes> XmlPropertyListWriter::write(const Value& value) { return Writer().run(value); }

}  // namespace ovp
