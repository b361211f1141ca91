// Fuzz target: the bare LZ4 blocks decoder behind CompressionStream.
#include "fuzz/CompressionFuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovp::fuzz::decodeBothWays(ovp::COMPRESSION_LZ4_RAW, data, size);
    return 0;
}
