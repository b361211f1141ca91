// Fuzz target: the .xz and .lzma streams decoder behind CompressionStream.
#include "fuzz/CompressionFuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovp::fuzz::decodeBothWays(ovp::COMPRESSION_LZMA, data, size);
    return 0;
}
