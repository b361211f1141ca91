// PNG through libpng's simplified API and JPEG through libjpeg(-turbo), both loaded on first use
// (PngLibrary, JpegLibrary). libjpeg reports
// fatal errors by longjmp; the calls that may jump live in small functions whose state is
// plain C data reached through a pointer, so that no C++ object is skipped by a jump.
#include "platform/media/image/ImageCodec.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/media/image/JpegLibrary.h"
#include "platform/media/image/PngLibrary.h"

namespace ovp {
namespace {

Error failure(std::string description) { return Error(ImageCodec::kErrorDomain, 1, std::move(description)); }

// The 64-bit parameters keep the product from overflowing. 16384 x 4096 is exactly kMaxPixels and
// passes, 16384 x 4097 does not; at four bytes a pixel an accepted picture needs at most 256 MiB.
bool dimensionsAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= ImageCodec::kMaxDimension && height <= ImageCodec::kMaxDimension &&
           width * height <= ImageCodec::kMaxPixels;
}

// libjpeg's error manager with a way out: error_exit jumps back to the caller's setjmp.
struct JpegError {
    // Must stay the first member: jpegErrorExit casts libjpeg's pointer to the manager back to the
    // whole JpegError.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted into the job before the
// jump, because the code at the setjmp destroys the libjpeg object.
extern "C" void jpegErrorExit(j_common_ptr common) {
    auto* error = reinterpret_cast<JpegError*>(common->err);
    (*common->err->format_message)(common, error->message);
    longjmp(error->jump, 1);
}

// Replaces the handler that prints to stderr. Warnings about damaged data pass through here too,
// so they neither stop a decode nor reach the caller.
extern "C" void jpegSilence(j_common_ptr, int) {}

struct JpegDecodeJob {
    const uint8_t* data;
    size_t size;
    uint32_t width;
    uint32_t height;
    uint8_t* pixels;  // malloc'd RGBA, owned by the job's caller once the job ends
    // Also set when malloc fails, so both cases give the same message; when false after a failure,
    // error.message holds the reason.
    bool tooLarge;
    JpegError error;
};

// On false the caller still has to free job->pixels, since a jump can come after the malloc,
// halfway through the rows.
bool runJpegDecode(JpegDecodeJob* job) {
    const JpegLibrary& jpeg = jpegApi();
    jpeg_decompress_struct info;
    // jpeg_std_error fills in every handler, so the two replacements have to come after it.
    info.err = jpeg.jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = jpegErrorExit;
    job->error.manager.emit_message = jpegSilence;
    // Returns 0 when first passed and 1 when jpegErrorExit jumps back, so this branch is the
    // common exit for every fatal libjpeg error below.
    if (setjmp(job->error.jump)) {
        jpeg.jpeg_destroy_decompress(&info);
        return false;
    }
    // Clears the struct but keeps info.err, which is why the error manager is attached first.
    jpeg.jpeg_CreateDecompress(&info, JPEG_LIB_VERSION, sizeof info);
    jpeg.jpeg_mem_src(&info, job->data, static_cast<unsigned long>(job->size));
    jpeg.jpeg_read_header(&info, TRUE);
    // The header has given the size, but neither jpeg_start_decompress nor the malloc has yet
    // taken memory in proportion to it.
    if (!dimensionsAllowed(info.image_width, info.image_height)) {
        job->tooLarge = true;
        jpeg.jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to stand between jpeg_read_header, which sets a default colour space, and
    // jpeg_start_decompress, which acts on it. This libjpeg-turbo format writes four bytes a
    // pixel, matching the buffer size below.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg.jpeg_start_decompress(&info);
    job->width = info.output_width;
    job->height = info.output_height;
    job->pixels = static_cast<uint8_t*>(std::malloc(size_t{job->width} * job->height * 4));
    if (!job->pixels) {
        job->tooLarge = true;
        jpeg.jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which both moves the row and ends the
        // loop. At width 100, scanline 2 starts at byte 800.
        JSAMPROW row = job->pixels + size_t{info.output_scanline} * job->width * 4;
        jpeg.jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg.jpeg_finish_decompress(&info);
    jpeg.jpeg_destroy_decompress(&info);
    return true;
}

struct JpegEncodeJob {
    uint8_t* rgb;  // width * height * 3
    uint32_t width;
    uint32_t height;
    int quality;
    unsigned char* output;  // malloc'd by libjpeg
    unsigned long outputSize;
    JpegError error;
};

bool runJpegEncode(JpegEncodeJob* job) {
    const JpegLibrary& jpeg = jpegApi();
    jpeg_compress_struct info;
    info.err = jpeg.jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = jpegErrorExit;
    job->error.manager.emit_message = jpegSilence;
    if (setjmp(job->error.jump)) {
        jpeg.jpeg_destroy_compress(&info);
        return false;
    }
    jpeg.jpeg_CreateCompress(&info, JPEG_LIB_VERSION, sizeof info);
    jpeg.jpeg_mem_dest(&info, &job->output, &job->outputSize);
    info.image_width = job->width;
    info.image_height = job->height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before; they also reset the quality
    // tables, so jpeg_set_quality comes after.
    jpeg.jpeg_set_defaults(&info);
    jpeg.jpeg_set_quality(&info, job->quality, TRUE);
    jpeg.jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = job->rgb + size_t{info.next_scanline} * job->width * 3;
        jpeg.jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg.jpeg_finish_compress(&info);
    jpeg.jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

ImageFormat ImageCodec::detectFormat(const uint8_t* data, size_t size) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The size test comes before memcmp, so short input is never read past its end.
    if (data && size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0) return ImageFormat::Png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

Result<RgbaImage> ImageCodec::decode(const Bytes& data) {
    switch (detectFormat(data)) {
        case ImageFormat::Png: return decodePng(data);
        case ImageFormat::Jpeg: return decodeJpeg(data);
        case ImageFormat::Unknown: break;
    }
    return failure("image: the data is neither PNG nor JPEG");
}

Result<RgbaImage> ImageCodec::decodePng(const Bytes& data) {
    auto library = PngLibrary::load();
    if (!library) return failure("PNG: " + library.error().description);
    const PngLibrary& png = **library;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png.png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        return failure(std::string("PNG: ") + image.message);
    }
    if (!dimensionsAllowed(image.width, image.height)) {
        png.png_image_free(&image);
        return failure("PNG: the picture is too large");
    }
    // Set after the header is read, because that call stores the file's own format here. libpng
    // then converts palette, grey and 16-bit pictures to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = image.width;
    result.height = image.height;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, as RgbaImage requires. No background is passed
    // because the alpha channel is kept.
    if (!png.png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png.png_image_free(&image);
        return failure("PNG: " + message);
    }
    return result;
}

Result<RgbaImage> ImageCodec::decodeJpeg(const Bytes& data) {
    if (data.empty()) return failure("JPEG: no data");
    // Loading here first turns a missing library into an Error, where jpegApi() inside
    // runJpegDecode would throw.
    if (auto library = JpegLibrary::load(); !library) return failure("JPEG: " + library.error().description);
    // Zeroed so that pixels is null, and free() harmless, when decoding fails before the malloc.
    JpegDecodeJob job{};
    job.data = data.data();
    job.size = data.size();
    bool decoded = runJpegDecode(&job);
    if (!decoded) {
        std::free(job.pixels);
        if (job.tooLarge) return failure("JPEG: the picture is too large");
        return failure(std::string("JPEG: ") + job.error.message);
    }
    RgbaImage result;
    result.width = job.width;
    result.height = job.height;
    result.pixels.assign(job.pixels, job.pixels + size_t{job.width} * job.height * 4);
    std::free(job.pixels);
    return result;
}

Result<Bytes> ImageCodec::encodePng(const RgbaImage& image) {
    if (!image.valid() || !dimensionsAllowed(image.width, image.height)) return failure("PNG: not a valid picture");
    auto library = PngLibrary::load();
    if (!library) return failure("PNG: " + library.error().description);
    const PngLibrary& png = **library;
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = image.width;
    info.height = image.height;
    info.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the encoded size; the second call writes the
    // file.
    if (!png.png_image_write_to_memory(&info, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        return failure(std::string("PNG: ") + info.message);
    }
    Bytes output(size);
    if (!png.png_image_write_to_memory(&info, output.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        return failure(std::string("PNG: ") + info.message);
    }
    // The second call stores the number of bytes actually written in size.
    output.resize(size);
    return output;
}

Result<Bytes> ImageCodec::encodeJpeg(const RgbaImage& image, double quality) {
    // valid() guarantees four bytes for every pixel, which the loop below relies on when it
    // indexes by count.
    if (!image.valid() || !dimensionsAllowed(image.width, image.height)) return failure("JPEG: not a valid picture");
    if (auto library = JpegLibrary::load(); !library) return failure("JPEG: " + library.error().description);
    // Written as a negation because every comparison with NaN is false; std::min would let NaN
    // through to lround.
    if (!(quality >= 0.0)) quality = 0.0;  // NaN too
    quality = std::min(quality, 1.0);
    // Over black, as a picture without alpha shows a transparent one.
    size_t count = size_t{image.width} * image.height;
    Bytes rgb(count * 3);
    for (size_t index = 0; index < count; ++index) {
        const uint8_t* pixel = &image.pixels[index * 4];
        for (int channel = 0; channel < 3; ++channel) {
            // Adding 127 rounds to nearest: channel 201 at alpha 100 gives 20227 / 255 = 79, where
            // plain division gives 78. Alpha 255 leaves the channel unchanged.
            rgb[index * 3 + channel] = static_cast<uint8_t>((pixel[channel] * pixel[3] + 127) / 255);
        }
    }
    // The zeroed output pointer tells jpeg_mem_dest to allocate the buffer itself.
    JpegEncodeJob job{};
    job.rgb = rgb.data();
    job.width = image.width;
    job.height = image.height;
    // libjpeg's scale runs 1..100; quality 0 is its smallest file.
    job.quality = std::clamp(static_cast<int>(std::lround(quality * 100.0)), 1, 100);
    bool encoded = runJpegEncode(&job);
    if (!encoded) {
        std::free(job.output);
        return failure(std::string("JPEG: ") + job.error.message);
    }
    Bytes output(job.output, job.output + job.outputSize);
    std::free(job.output);
    return output;
}

}  // namespace ovp
