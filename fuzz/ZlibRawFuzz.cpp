// Fuzz target: the raw DEFLATE decoder behind CompressionStream.
#include "fuzz/CompressionFuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovp::fuzz::decodeBothWays(ovp::COMPRESSION_ZLIB, data, size);
    return 0;
}
