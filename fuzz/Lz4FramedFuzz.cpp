// Fuzz target: the framed LZ4 (bv41/bv4-/bv4$ blocks) decoder behind CompressionStream.
#include "fuzz/CompressionFuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovp::fuzz::decodeBothWays(ovp::COMPRESSION_LZ4, data, size);
    return 0;
}
