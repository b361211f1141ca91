#include "platform/foundation/plist/BinaryPropertyListToXml.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/plist/BinaryPropertyListParser.h"
#include "platform/foundation/plist/BinaryPropertyListReader.h"
#include "platform/foundation/plist/UnicodeText.h"
#include "platform/foundation/plist/XmlPropertyListOutput.h"

namespace ovp {

namespace {

// Walks a file open() accepted. Containers are written here, from their references;
// every other object is read into a small Value and written as the tree writer writes it.
class Transcoder {
public:
    Transcoder(const uint8_t* data, size_t size, const BinaryPropertyListToXml::Sink& sink)
        : parser_(data, size), output_(sink) {}

    Status run() {
        if (!parser_.readTrailer()) return parser_.error();
        output_.begin();
        if (!write(parser_.topObject(), 0)) return failure();
        if (!output_.finish()) return output_.error();
        return success();
    }

private:
    // The parser refuses nothing open() accepted; should it, its error is the one to give.
    Error failure() const { return readFailed_ ? parser_.error() : output_.error(); }
    bool readFailed() {
        readFailed_ = true;
        return false;
    }

    bool write(uint64_t object, size_t level) {
        if (output_.failed()) return false;
        switch (parser_.markerOf(object) >> 4) {
            case 0xA: return writeArray(object, level);
            case 0xD: return writeDictionary(object, level);
            default: {
                Value scalar;
                if (!parser_.parseObject(object, level, scalar)) return readFailed();
                return output_.write(scalar, level);
            }
        }
    }

    bool writeArray(uint64_t object, size_t level) {
        if (level >= PropertyListLimits::kMaxDepth) return output_.tooDeep();
        uint64_t count, payload;
        if (!parser_.readCount(object, count, payload)) return readFailed();
        if (count == 0) {
            output_.line(level, "<array/>");
            return true;
        }
        output_.line(level, "<array>");
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t element;
            if (!parser_.reference(object, payload, i, element)) return readFailed();
            if (!write(element, level + 1)) return false;
        }
        output_.line(level, "</array>");
        return true;
    }

    bool writeDictionary(uint64_t object, size_t level) {
        if (level >= PropertyListLimits::kMaxDepth) return output_.tooDeep();
        uint64_t count, payload;
        if (!parser_.readCount(object, count, payload)) return readFailed();
        if (count == 0) {
            output_.line(level, "<dict/>");
            return true;
        }
        // Keys in UTF-16 order as the tree writer sorts them; of repeated keys the value of
        // the last, as the tree keeps it. The sort is stable, so a repeated key's last
        // entry ends its run of equal keys.
        std::vector<std::pair<std::string, uint64_t>> entries(count);
        const uint64_t values = payload + count * parser_.referenceSize();
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t keyObject;
            if (!parser_.reference(object, payload, i, keyObject) ||
                !parser_.reference(object, values, i, entries[i].second) ||
                !parser_.parseString(keyObject, entries[i].first))
                return readFailed();
        }
        auto inOrder = [](const auto& a, const auto& b) { return UnicodeText::lessInUtf16Order(a.first, b.first); };
        if (!std::is_sorted(entries.begin(), entries.end(), inOrder))
            std::stable_sort(entries.begin(), entries.end(), inOrder);
        output_.line(level, "<dict>");
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
            if (!output_.key(level + 1, entries[i].first)) return false;
            if (!write(entries[i].second, level + 1)) return false;
        }
        output_.line(level, "</dict>");
        return true;
    }

    BinaryPropertyListParser parser_;
    XmlPropertyListOutput output_;
    bool readFailed_ = false;
};

}  // namespace

Result<BinaryPropertyListToXml> BinaryPropertyListToXml::open(const uint8_t* data, size_t size) {
    auto checked = BinaryPropertyListParser(data, size, BinaryPropertyListParser::Mode::Check).run();
    if (!checked) return checked.error();
    return BinaryPropertyListToXml(data, size);
}

Status BinaryPropertyListToXml::write(const Sink& sink) const { return Transcoder(data_, size_, sink).run(); }

}  // namespace ovp
