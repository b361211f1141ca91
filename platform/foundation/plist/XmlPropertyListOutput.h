// XmlPropertyListOutput: the XML form's text as CoreFoundation's writer lays it out (see
// XmlPropertyListWriter), made into a buffer of kChunkSize bytes that goes to a sink whenever
// it fills. The tree writer and the binary-to-XML transcoder both write through it, so that
// the two give the same bytes.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/plist/PropertyListWriteRefusal.h"

namespace ovp {

class XmlPropertyListOutput : public PropertyListWriteRefusal {
public:
    static constexpr size_t kChunkSize = size_t{1} << 20;
    // False from the sink stops the output with an error.
    using Sink = std::function<bool(std::span<const uint8_t> chunk)>;

    explicit XmlPropertyListOutput(const Sink& sink);

    void begin();   // the prologue
    bool finish();  // the epilogue, then the rest of the buffer to the sink

    // `value` at `level`, containers with all they hold. False after a refusal (error()).
    bool write(const Value& value, size_t level);

    // A line of its own such as "<dict>" or "</array>" at `level`.
    void line(size_t level, std::string_view text);
    // <key>text</key>, escaped; false when the text has no XML form.
    bool key(size_t level, std::string_view text) { return element(level, "key", text); }
    // True once the sink refused a chunk.
    bool failed() const { return failed_; }

private:
    void sinkFailed();
    bool flush();
    char* room(size_t count);
    void append(std::string_view text);
    void push(char c);
    void indent(size_t level);
    bool appendEscaped(std::string_view text);
    void open(size_t level, std::string_view name);
    void close(std::string_view name);
    bool element(size_t level, std::string_view name, std::string_view text);
    void scalar(size_t level, std::string_view name, std::string_view text);
    template <typename Format>
    void formatted(size_t level, std::string_view name, Format format);
    void data(size_t level, const Bytes& bytes);

    const Sink& sink_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace ovp
