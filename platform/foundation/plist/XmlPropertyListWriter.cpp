/*
 * Serialises a value along one path: the overload returning Bytes collects the chunks of the
 * streaming overload, which drives an XmlPropertyListOutput.
 */
#include "platform/foundation/plist/XmlPropertyListWriter.h"

#include "platform/foundation/plist/XmlPropertyListOutput.h"

namespace ovp {

Result<Bytes> XmlPropertyListWriter::write(const Value& value) {
    Bytes out;
    Sink sink = [&out](std::span<const uint8_t> chunk) {
        out.insert(out.end(), chunk.begin(), chunk.end());
        return true;
    };
    auto written = write(value, sink);
    // Partial text in `out` is dropped here, so the caller gets the whole document or an error.
    if (!written) return written.error();
    return out;
}

Status XmlPropertyListWriter::write(const Value& value, const Sink& sink) {
    XmlPropertyListOutput output(sink);
    output.begin();
    // The short circuit skips finish() once a value has failed.
    if (!output.write(value, 0) || !output.finish()) return output.error();
    return success();
}

}  // namespace ovp
