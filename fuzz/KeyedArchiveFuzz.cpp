// Fuzz target: the keyed unarchiver over arbitrary bytes. Whatever decodes must archive
// again and decode once more, since every decoded tree is one the archiver can write.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/archive/KeyedArchiver.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovp::Bytes bytes(data, data + size);
    auto decoded = ovp::KeyedUnarchiver::unarchiveObjectWithData(bytes);
    if (!decoded) return 0;
    auto again = ovp::KeyedArchiver::archivedDataWithRootObject(*decoded);
    if (!again) __builtin_trap();
    if (!ovp::KeyedUnarchiver::unarchiveObjectWithData(*again)) __builtin_trap();
    return 0;
}
