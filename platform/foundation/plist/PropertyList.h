// PropertyList: reading and writing property lists (NSPropertyListSerialization's job) in
// the three forms a device has: binary ("bplist00"), XML and old-style text, plus the
// .strings tables bundles localise with. The readers treat every input as hostile and
// answer an Error for anything they cannot read; the writers lay files out as Apple's
// writers do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

enum class PropertyListFormat { Xml, Binary, OpenStep };

// Error codes, in kCocoaErrorDomain, as Foundation reports property-list failures.
inline constexpr int64_t kPropertyListReadCorruptError = 3840;   // NSPropertyListReadCorruptError
inline constexpr int64_t kPropertyListWriteInvalidError = 3851;  // NSPropertyListWriteInvalidError

// Limits every reader and writer keeps, so that hostile input ends in an error.
struct PropertyListLimits {
    // Containers nested inside each other (iOS stops at 128).
    static constexpr size_t kMaxDepth = 128;
    // Largest input a reader takes.
    static constexpr size_t kMaxInputSize = size_t{1} << 30;
    // Memory a binary file's tree may take once shared references are copied into each place
    // (our values share no subtrees): kExpansionAllowance plus kExpansionFactor times the
    // file's size; more is refused while reading.
    static constexpr size_t kExpansionAllowance = size_t{16} << 20;
    static constexpr size_t kExpansionFactor = 16;
};

class PropertyList {
public:
    // Detects the form (bplist00 header, XML, else old-style text).
    static Result<Value> read(const uint8_t* data, size_t size, PropertyListFormat* detected = nullptr);
    static Result<Value> read(const Bytes& bytes, PropertyListFormat* detected = nullptr);
    // The same from bytes the caller is done with: an XML document is parsed where it is
    // rather than copied first (half the memory for a large file). The bytes are left
    // overwritten.
    static Result<Value> read(Bytes&& bytes, PropertyListFormat* detected = nullptr);
    // Failures to read the file come back as FileSystem reports them (POSIX domain); a
    // file that does not parse gives the reader's error with the path in front.
    static Result<Value> readFile(const std::filesystem::path& hostPath, PropertyListFormat* detected = nullptr);
    // Xml or Binary, laid out exactly as Apple's writers do; an Object value (or other
    // unencodable value) gives an error.
    static Result<Bytes> write(const Value& value, PropertyListFormat format);
    // The same bytes handed to `sink` in order, in chunks (the XML form as it is made, so
    // that a large list is not held twice); false from the sink stops with an error.
    using Sink = std::function<bool(std::span<const uint8_t> chunk)>;
    static Status write(const Value& value, PropertyListFormat format, const Sink& sink);
    // A .strings table in every form a device has: old-style text with its escapes (with or
    // without braces; UTF-8, or UTF-16 with a byte-order mark), binary or XML plist.
    static Result<Dictionary> readStrings(const Bytes& bytes);

    static const char* formatName(PropertyListFormat format);  // "xml", "binary", "openstep"
};

}  // namespace ovp
