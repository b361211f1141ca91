// ImageCodec: the image files behind UIImage and its PNG/JPEG representations. Decodes PNG
// (libpng) and JPEG (libjpeg-turbo) into 8-bit RGBA, telling the format by content, never
// by file name; encodes RGBA as PNG, or as JPEG with a compression quality from 0.0 (the
// smallest file) to 1.0 (the best picture). Input is hostile: the dimensions are checked
// before any pixel memory is taken, and every decoder failure is an Error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

enum class ImageFormat { Unknown, Png, Jpeg };

// Pixels row by row from the top left, four bytes each (red, green, blue, alpha), alpha
// not premultiplied.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes pixels;  // width * height * 4 bytes

    bool valid() const { return width > 0 && height > 0 && pixels.size() == size_t{width} * height * 4; }
};

class ImageCodec {
public:
    // Largest picture the decoders accept, per side and in total.
    static constexpr uint32_t kMaxDimension = 16384;
    static constexpr size_t kMaxPixels = size_t{64} << 20;

    static constexpr const char* kErrorDomain = "OvPImageCodec";

    static ImageFormat detectFormat(const uint8_t* data, size_t size);
    static ImageFormat detectFormat(const Bytes& data) { return detectFormat(data.data(), data.size()); }

    // A PNG or JPEG file, whichever the bytes are.
    static Result<RgbaImage> decode(const Bytes& data);
    static Result<RgbaImage> decodePng(const Bytes& data);
    static Result<RgbaImage> decodeJpeg(const Bytes& data);

    static Result<Bytes> encodePng(const RgbaImage& image);
    // Quality 0..1 (clamped), as UIImageJPEGRepresentation takes it. JPEG has no alpha:
    // transparent pixels come out over black.
    static Result<Bytes> encodeJpeg(const RgbaImage& image, double quality);
};

}  // namespace ovp
