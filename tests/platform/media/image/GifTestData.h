// Small GIF files made in the test with giflib's writer: a screen, a palette and frames
// with their rectangles, palette indices (rows from the top, in display order), delays,
// disposal and transparency, and an optional loop count. Shared by the media and ui tests.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/foundation/Value.h"

namespace ovp::test {

struct GifTestFrame {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width * height palette indices
    int delayHundredths = 0;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    bool interlaced = false;
    bool controlBlock = true;  // write a graphic control extension
};

struct GifTestFile {
    int width = 0, height = 0;
    std::vector<GifColorType> palette;  // a power of two entries
    std::vector<GifTestFrame> frames;
    std::optional<int> loopCount;       // NETSCAPE2.0 extension when set
};

// A frame of one palette index everywhere.
inline GifTestFrame solidGifFrame(int left, int top, int width, int height, uint8_t index) {
    GifTestFrame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(static_cast<size_t>(width * height), index);
    return frame;
}

// Red, green, blue, white (indices 0 to 3).
inline std::vector<GifColorType> primaryGifPalette() { return {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}; }

namespace detail {
inline int writeToBytes(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}
}  // namespace detail

inline Bytes makeGif(const GifTestFile& gif) {
    Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, detail::writeToBytes, &error);
    if (!file) return {};
    EGifSetGifVersion(file, true);
    ColorMapObject* palette = GifMakeMapObject(static_cast<int>(gif.palette.size()), gif.palette.data());
    EGifPutScreenDesc(file, gif.width, gif.height, 8, 0, palette);
    if (gif.loopCount) {
        EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(file, 11, "NETSCAPE2.0");
        const uint8_t loop[3] = {1, static_cast<uint8_t>(*gif.loopCount & 0xFF),
                                 static_cast<uint8_t>((*gif.loopCount >> 8) & 0xFF)};
        EGifPutExtensionBlock(file, 3, loop);
        EGifPutExtensionTrailer(file);
    }
    for (const GifTestFrame& frame : gif.frames) {
        if (frame.controlBlock) {
            GraphicsControlBlock control{frame.disposal, false, frame.delayHundredths, frame.transparentIndex};
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(file, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        std::vector<int> rows;
        if (frame.interlaced) {
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int row = start[pass]; row < frame.height; row += step[pass]) rows.push_back(row);
            }
        } else {
            for (int row = 0; row < frame.height; ++row) rows.push_back(row);
        }
        for (int row : rows) {
            std::vector<GifPixelType> line(frame.indices.begin() + row * frame.width,
                                           frame.indices.begin() + (row + 1) * frame.width);
            EGifPutLine(file, line.data(), frame.width);
        }
    }
    EGifCloseFile(file, &error);
    GifFreeMapObject(palette);
    return out;
}

}  // namespace ovp::test
