/*
 * Turns a value tree into an indented listing for people to read, walking it depth first and
 * appending to one string. With a sink, that string is a buffer that is handed over and emptied
 * between container elements; without one, it collects the whole text. A refusal from the sink
 * travels back up the recursion as false and ends the walk.
 */
#include "platform/foundation/plist/PropertyListPrinter.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/StringReadings.h"
#include "platform/foundation/plist/CivilTime.h"

namespace ovp {

namespace {

void appendHex(const uint8_t* bytes, size_t count, std::string& out) {
    const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < count; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
}

// Groups of four bytes separated by spaces, as in Foundation's description of long data.
void appendHexGroups(const uint8_t* bytes, size_t count, std::string& out) {
    // The last group may be short: 10 bytes come out as groups of 4, 4 and 2.
    for (size_t i = 0; i < count; i += 4) {
        if (i) out.push_back(' ');
        appendHex(bytes + i, std::min<size_t>(4, count - i), out);
    }
}

void appendData(const Bytes& data, std::string& out) {
    out += "{length = " + std::to_string(data.size()) + ", bytes = 0x";
    // Up to 24 bytes are shown whole and ungrouped. Longer data shows its first 16 and last 8, so
    // the two parts never overlap: at 25 bytes just one is left out.
    if (data.size() <= 24) {
        appendHex(data.data(), data.size(), out);
    } else {
        appendHexGroups(data.data(), 16, out);
        out += " ... ";
        appendHexGroups(data.data() + data.size() - 8, 8, out);
    }
    out += "}";
}

void indent(size_t level, std::string& out) { out.append(2 * level, ' '); }

// Where a listing goes: into `out`, which is handed to the sink (when there is one) each
// time it holds a chunk, so that a large listing is not held whole.
struct Listing {
    static constexpr size_t kChunkSize = size_t{1} << 20;
    std::string& out;
    // Null means no sink: pass() then always succeeds and `out` keeps growing.
    const PropertyListPrinter::Sink* sink = nullptr;
    bool failed = false;

    // False once the sink refused a chunk.
    bool pass() {
        // Below a full chunk nothing is sent, and after a refusal the sink is not called again.
        if (!sink || out.size() < kChunkSize || failed) return !failed;
        failed = !(*sink)(out);
        // Emptied after each call, so text already handed over is not sent twice.
        out.clear();
        return !failed;
    }
};

// Appends no indentation before the value's first line, because the caller has already written the
// index or key there. `level` sets the closing bracket's indent, and elements go one deeper. False
// means the sink refused a chunk.
bool printValue(const Value& value, size_t level, Listing& listing) {
    std::string& out = listing.out;
    switch (value.type()) {
        case Value::Type::Null: out += "null"; break;
        case Value::Type::Boolean: out += value.boolean() ? "true" : "false"; break;
        case Value::Type::Integer: out += value.stringValue(); break;
        case Value::Type::Real: {
            double real = value.real();
            if (std::isnan(real)) out += "nan";
            else if (std::isinf(real)) out += real > 0 ? "inf" : "-inf";
            else out += readings::shortestRealText(real);
            break;
        }
        case Value::Type::String: out += '"' + *value.asString() + '"'; break;
        case Value::Type::Data: appendData(*value.asData(), out); break;
        case Value::Type::Date: {
            auto time = CivilTime::fromDate(value.date());
            // A date with no calendar form, such as NaN or one beyond kMaxYear, is shown as its
            // raw seconds.
            out += time ? time->descriptionText() : std::to_string(value.date().secondsSinceReferenceDate);
            break;
        }
        case Value::Type::Uid: out += "<CFKeyedArchiverUID>{value = " + std::to_string(value.uid().value) + "}"; break;
        case Value::Type::Array: {
            out += "[\n";
            const Array& array = *value.asArray();
            for (size_t i = 0; i < array.size(); ++i) {
                indent(level + 1, out);
                out += std::to_string(i) + " => ";
                if (!printValue(array[i], level + 1, listing)) return false;
                out += '\n';
                // Checked after a whole element, so a chunk can exceed kChunkSize by the length of
                // a long string, for instance.
                if (!listing.pass()) return false;
            }
            indent(level, out);
            out += ']';
            break;
        }
        case Value::Type::Dictionary: {
            out += "{\n";
            for (const auto& [key, element] : *value.asDictionary()) {
                indent(level + 1, out);
                out += '"' + key + "\" => ";
                if (!printValue(element, level + 1, listing)) return false;
                out += '\n';
                if (!listing.pass()) return false;
            }
            indent(level, out);
            out += '}';
            break;
        }
        case Value::Type::Object: out += "<object>"; break;
    }
    return true;
}

}  // namespace

std::string PropertyListPrinter::print(const Value& value) {
    std::string out;
    print(value, out);
    return out;
}

// Appends to whatever `out` already holds. The result of printValue can be ignored, since without
// a sink it cannot fail.
void PropertyListPrinter::print(const Value& value, std::string& out) {
    Listing listing{out};
    printValue(value, 0, listing);
    out += '\n';
}

bool PropertyListPrinter::print(const Value& value, const Sink& sink) {
    std::string out;
    // The extra room lets the buffer pass the chunk size by a short element without reallocating.
    out.reserve(Listing::kChunkSize + 4096);
    Listing listing{out, &sink};
    if (!printValue(value, 0, listing)) return false;
    out += '\n';
    // Hands over what is left, at least the final newline, so even a small listing reaches the
    // sink once.
    return sink(out);
}

}  // namespace ovp
