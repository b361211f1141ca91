// Benchmarks of the picture paths the cells and backups take: decoding a PNG, a JPEG and an
// animated GIF, the round avatar drawn from a picture (clip to a circle, draw stretched), the
// padded picture, and encoding the JPEG a backup carries (quality 0).
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <cstring>

#include "platform/media/image/GifDecoder.h"
#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIImage.h"

namespace {

using namespace ovp;

// Makes synthetic pixels and feeds them to the codecs and the drawing calls. The still pictures
// come from one gradient, encoded before the loop where a decoder is timed, while the GIF is
// written by giflib through a callback that collects its bytes. The drawing benchmarks open an
// image context, draw, take the picture and close the context on each pass, and that order matters
// because the calls act on the current context.
RgbaImage gradient(uint32_t width, uint32_t height) {
    RgbaImage image{width, height, Bytes(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Rows follow each other without padding, four bytes to a pixel: at width 512, pixel
            // (3, 2) starts at (2 * 512 + 3) * 4 = 4108.
            uint8_t* p = &image.pixels[(size_t{y} * width + x) * 4];
            // The casts keep the low eight bits, so the ramps start again every 256 pixels: column
            // 300 gets 44.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = 255;
        }
    }
    return image;
}

// giflib calls this for its output, with UserData being the pointer passed to EGifOpen. It must
// return the full length, as giflib takes another count for a failed write.
int appendBytes(GifFileType* file, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(file->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// `frames` frames of width x height, each a band of a 4-colour palette.
Bytes animatedGif(int width, int height, int frames) {
    Bytes out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, appendBytes, &error);
    GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    ColorMapObject* palette = GifMakeMapObject(4, colours);
    // Selects GIF89a, the version that has graphics control extensions. It has to come before the
    // screen descriptor, because the version is written along with it.
    EGifSetGifVersion(file, true);
    EGifPutScreenDesc(file, width, height, 8, 0, palette);
    std::vector<GifPixelType> row(static_cast<size_t>(width));
    for (int frame = 0; frame < frames; ++frame) {
        // The delay is in hundredths of a second, so 5 means 50 ms per frame.
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, 5, NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // A graphics control extension applies to the image that follows, so it is written before
        // each image descriptor.
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        // Without a colour map of its own, a frame uses the palette of the screen descriptor.
        EGifPutImageDesc(file, 0, 0, width, height, false, nullptr);
        for (int y = 0; y < height; ++y) {
            // The bands run diagonally, 8 pixels wide, and move by one pixel per frame: x 10, y 7
            // in frame 0 gives 17 / 8 = 2, the blue entry.
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<GifPixelType>(((x + y + frame) / 8) % 4);
            EGifPutLine(file, row.data(), width);
        }
    }
    // Closing writes the trailer into `out` and frees the file object, so the bytes are complete
    // only after this call.
    EGifCloseFile(file, &error);
    // giflib made its own copy of the palette, so this one still has to be freed here.
    GifFreeMapObject(palette);
    return out;
}

void DecodePng(benchmark::State& state) {
    const Bytes png = *ImageCodec::encodePng(gradient(512, 512));
    for (auto _ : state) benchmark::DoNotOptimize(UIImage::imageWithData(png));
    // Counts the encoded bytes, so the rate is not one of decoded pixels.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * png.size()));
}
BENCHMARK(DecodePng);

void DecodeJpeg(benchmark::State& state) {
    const Bytes jpeg = *ImageCodec::encodeJpeg(gradient(512, 512), 0.8);
    for (auto _ : state) benchmark::DoNotOptimize(UIImage::imageWithData(jpeg));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(DecodeJpeg);

void DecodeAnimatedGif(benchmark::State& state) {
    const Bytes gif = animatedGif(200, 200, static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(UIImage::animatedImageWithGIFData(gif));
    // Counts frames as items, which makes the 1-frame and 30-frame runs comparable per frame.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DecodeAnimatedGif)->Arg(1)->Arg(30);

// The developer cell's avatar: a 400 x 400 picture made round at 60 points, scale 3.
void RoundedAvatar(benchmark::State& state) {
    auto picture = UIImage::imageWithPixels(gradient(400, 400));
    for (auto _ : state) {
        UIGraphicsBeginImageContextWithOptions({60, 60}, false, 3);
        // A radius of 30 is half of the side of 60, which turns the rounded rectangle into a
        // circle. The clip affects only later drawing, so it must precede drawInRect.
        UIBezierPath::bezierPathWithRoundedRect({0, 0, 60, 60}, 30)->addClip();
        picture->drawInRect({0, 0, 60, 60});
        benchmark::DoNotOptimize(UIGraphicsGetImageFromCurrentImageContext());
        // Contexts form a stack, so each Begin needs its End or one more would pile up on each
        // pass.
        UIGraphicsEndImageContext();
    }
}
BENCHMARK(RoundedAvatar);

void PaddedImage(benchmark::State& state) {
    auto picture = UIImage::imageWithPixels(gradient(120, 120), 3);
    for (auto _ : state) {
        UIGraphicsBeginImageContextWithOptions({60, 60}, false, 3);
        // 120 pixels at scale 3 are 40 points, so drawing at (10, 10) leaves a margin of 10 points
        // on all sides of the 60-point canvas.
        picture->drawAtPoint({10, 10});
        benchmark::DoNotOptimize(UIGraphicsGetImageFromCurrentImageContext());
        UIGraphicsEndImageContext();
    }
}
BENCHMARK(PaddedImage);

// The picture a backup's share string carries.
void BackupJpegQualityZero(benchmark::State& state) {
    auto picture = UIImage::imageWithPixels(gradient(750, 750));
    for (auto _ : state) benchmark::DoNotOptimize(UIImageJPEGRepresentation(picture, 0.0));
}
BENCHMARK(BackupJpegQualityZero);

}  // namespace
