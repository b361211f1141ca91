// KeyedArchiver: writes a tree of Values as a keyed archive, object by object in the order
// and with the class descriptions Foundation's archiver produces for the same tree, so that
// Foundation on a device unarchives it as it would its own.
//
// What archives: strings, data and numbers (booleans, integers, reals) inline; dates as
// NSDate records; dictionaries as NSDictionary and arrays as NSArray records. Null, UIDs
// and runtime objects have no archived form here and give an error.
#pragma once

#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

// NSCoderInvalidValueError, in kCocoaErrorDomain: a value the archiver cannot encode.
inline constexpr int64_t kCoderInvalidValueError = 4866;

class KeyedArchiver {
public:
    // Nesting the archiver follows before it gives up (the binary writer's own limit).
    static constexpr size_t kMaxDepth = 128;

    // archivedDataWithRootObject: the archive as a binary property list.
    static Result<Bytes> archivedDataWithRootObject(const Value& root);
    // The same archive as the property-list tree the binary writer is handed ($archiver,
    // $version, $top, $objects; references as Uid values).
    static Result<Value> archivedPropertyListWithRootObject(const Value& root);
};

}  // namespace ovp
