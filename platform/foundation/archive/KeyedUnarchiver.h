// KeyedUnarchiver: reads keyed archives that Foundation makes (binary or XML property
// lists) back into a tree of Values, treating the archive as hostile: every UID is checked
// against $objects, each object is decoded once and shared references reuse it, a
// reference back into the object being decoded (a cycle) is an error, and nesting,
// object count and the size of the decoded tree are limited.
//
// Classes read: NSDictionary and NSMutableDictionary (NS.keys/NS.objects), NSArray and
// NSMutableArray (NS.objects), NSString and NSMutableString (NS.string), NSData and
// NSMutableData (NS.data), NSDate (NS.time), and NSAttributedString and
// NSMutableAttributedString as their plain text (NSString; the attributes are not read).
// Strings, data and numbers stored inline read as themselves. Any other class is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

// NSCoderReadCorruptError, in kCocoaErrorDomain: an archive that does not decode.
inline constexpr int64_t kCoderReadCorruptError = 4864;

class KeyedUnarchiver {
public:
    // Objects nested inside each other while decoding.
    static constexpr size_t kMaxDepth = 128;
    // Entries of $objects.
    static constexpr size_t kMaxObjects = size_t{1} << 18;
    // Nodes (strings, data, numbers, containers) and bytes (of strings, data and keys) of
    // the decoded tree. An object referenced once moves into its container; one referenced
    // several times is copied each time, and those copies count too. The node limit leaves
    // room for $null and the class descriptions, so that whatever decodes also archives
    // again within kMaxObjects.
    static constexpr size_t kMaxDecodedNodes = kMaxObjects - 4;
    static constexpr size_t kMaxDecodedBytes = size_t{1} << 28;

    // unarchiveObjectWithData: the object under the top-level key "root".
    static Result<Value> unarchiveObjectWithData(const Bytes& data);
    // The object under another top-level key ("$0", ... for archives made with encodeObject:).
    static Result<Value> unarchiveTopLevelObjectWithData(const Bytes& data, std::string_view key);
    // The same decoding from an archive already read as a property list.
    static Result<Value> unarchiveObjectWithPropertyList(const Value& archive, std::string_view key = "root");
};

}  // namespace ovp
