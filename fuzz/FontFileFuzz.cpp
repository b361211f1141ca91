// Fuzz target for the font file reader (TrueType, OpenType and collections): any bytes must
// give the faces or an error, never a stray read (the sanitizers watch), and never more faces
// than the reader's bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/media/font/FontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ovp::Bytes bytes(data, data + size);
    auto faces = ovp::FontFile::readFaces(bytes);
    if (faces && faces->size() > static_cast<size_t>(ovp::FontFile::kMaxFaces)) std::abort();
    return 0;
}
