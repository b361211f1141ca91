// GIF frames through giflib's record-by-record reader rather than DGifSlurp, so that every
// frame rectangle is checked before its rows are read and no raster is allocated for a
// size the file merely claims.
#include "platform/media/image/GifDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/media/image/GifLibrary.h"

namespace ovp {
namespace {

// Turns a GIF in memory into a list of full-screen RGBA images with durations. decode opens giflib
// over a Source and walks the records: extensions fill in the Control for the next frame or the
// loop count, and an image record has its rows read as palette indices, which the Compositor draws
// over what earlier frames left. An error while reading records or rows ends the loop but keeps
// the frames finished so far, and decoding then fails only if there are none. Going over a screen
// or total pixel limit fails the whole decode.
Error failure(std::string description) { return Error(GifDecoder::kErrorDomain, 1, std::move(description)); }

struct Source {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// Called by giflib whenever it wants bytes. Near the end it hands over fewer than wanted, then 0,
// which giflib takes as a read error. The offset never passes size, so the subtraction cannot
// wrap.
extern "C" int readSource(GifFileType* file, GifByteType* buffer, int wanted) {
    auto* source = static_cast<Source*>(file->UserData);
    if (wanted <= 0) return 0;
    const size_t count = std::min(static_cast<size_t>(wanted), source->size - source->offset);
    std::memcpy(buffer, source->data + source->offset, count);
    source->offset += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* file) const {
        // giflib wants a place for the close error, but a deleter has no way to report one.
        int ignored = 0;
        gifApi().DGifCloseFile(file, &ignored);
    }
};

std::string gifError(int code) {
    const char* text = gifApi().GifErrorString(code);
    return text ? text : "unknown giflib error " + std::to_string(code);
}

bool sizeAllowed(uint64_t width, uint64_t height) {
    // The sides are checked before the product, which is computed in 64 bits, so huge sides cannot
    // wrap round to a small area.
    return width > 0 && height > 0 && width <= ImageCodec::kMaxDimension && height <= ImageCodec::kMaxDimension &&
           width * height <= ImageCodec::kMaxPixels;
}

// What the last graphic control extension said about the next frame.
struct Control {
    // These values hold for a frame with no control extension of its own. NO_TRANSPARENT_COLOR is
    // -1, which equals no palette index, so every pixel is drawn.
    int disposal = DISPOSAL_UNSPECIFIED;
    int delayHundredths = 0;
    int transparentIndex = NO_TRANSPARENT_COLOR;
};

double frameDuration(int hundredths) {
    const double seconds = hundredths / 100.0;
    // A delay under the minimum, 0 included, becomes the default delay rather than the minimum. A
    // delay of 50 gives 0.5 seconds if that is not below the minimum.
    return seconds < GifDecoder::kMinimumDelay ? GifDecoder::kDefaultDelay : seconds;
}

// Rows of an interlaced frame arrive in four passes.
std::vector<uint32_t> rowOrder(uint32_t height, bool interlaced) {
    std::vector<uint32_t> order;
    order.reserve(height);
    if (!interlaced) {
        for (uint32_t row = 0; row < height; ++row) order.push_back(row);
        return order;
    }
    // For a height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row
    // comes exactly once. A pass that starts beyond a small height adds nothing.
    static constexpr uint32_t kStart[] = {0, 4, 2, 1};
    static constexpr uint32_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (uint32_t row = kStart[pass]; row < height; row += kStep[pass]) order.push_back(row);
    }
    return order;
}

// Keeps the screen between frames as RGBA, four bytes a pixel, starting fully transparent. Frames
// must be drawn in file order, since each one builds on the canvas the one before it left.
class Compositor {
public:
    Compositor(uint32_t width, uint32_t height) : width_(width), height_(height) {
        canvas_.assign(size_t{width} * height * 4, 0);
    }

    // Draws one frame's rows (palette indices) onto the canvas and answers the composited
    // screen; then applies the frame's disposal for the next one.
    RgbaImage draw(const GifImageDesc& frame, const ColorMapObject& colours, const std::vector<uint8_t>& indices,
                   const Control& control) {
        // The copy has to be made before drawing, and only this disposal needs it; the others
        // avoid copying a whole screen.
        const Bytes before = control.disposal == DISPOSE_PREVIOUS ? canvas_ : Bytes();
        const uint32_t frameWidth = static_cast<uint32_t>(frame.Width);
        for (uint32_t row = 0; row < static_cast<uint32_t>(frame.Height); ++row) {
            // A frame may reach past the screen; pixels outside are skipped one by one. The 64-bit
            // sum cannot overflow, whatever offset the file gives.
            const int64_t y = int64_t{frame.Top} + row;
            if (y < 0 || y >= height_) continue;
            for (uint32_t column = 0; column < frameWidth; ++column) {
                const int64_t x = int64_t{frame.Left} + column;
                if (x < 0 || x >= width_) continue;
                const int index = indices[size_t{row} * frameWidth + column];
                // Tested before the palette size, so a transparent index leaves the pixel below
                // untouched even when it lies outside the palette.
                if (index == control.transparentIndex) continue;
                uint8_t* pixel = &canvas_[(static_cast<size_t>(y) * width_ + static_cast<size_t>(x)) * 4];
                if (index >= colours.ColorCount) {
                    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;  // outside the palette: nothing
                    continue;
                }
                const GifColorType& colour = colours.Colors[index];
                pixel[0] = colour.Red;
                pixel[1] = colour.Green;
                pixel[2] = colour.Blue;
                pixel[3] = 255;
            }
        }
        // The image is copied before the disposal, which must show only in the next frame.
        RgbaImage screen{width_, height_, canvas_};
        if (control.disposal == DISPOSE_BACKGROUND) {
            clear(frame);
        } else if (control.disposal == DISPOSE_PREVIOUS) {
            canvas_ = before;
        }
        return screen;
    }

private:
    // Resets the frame's rectangle to transparent, not to the file's background colour. The
    // rectangle is cut to the screen: on a screen 100 wide, a frame at left 90 with width 20
    // clears columns 90 to 99. If it lies wholly outside, the loops do not run.
    void clear(const GifImageDesc& frame) {
        const int64_t top = std::max<int64_t>(0, frame.Top);
        const int64_t bottom = std::min<int64_t>(height_, int64_t{frame.Top} + frame.Height);
        const int64_t left = std::max<int64_t>(0, frame.Left);
        const int64_t right = std::min<int64_t>(width_, int64_t{frame.Left} + frame.Width);
        for (int64_t y = top; y < bottom; ++y) {
            for (int64_t x = left; x < right; ++x) {
                std::memset(&canvas_[(static_cast<size_t>(y) * width_ + static_cast<size_t>(x)) * 4], 0, 4);
            }
        }
    }

    uint32_t width_;
    uint32_t height_;
    Bytes canvas_;
};

}  // namespace

double GifAnimation::totalDuration() const {
    double total = 0;
    for (const GifFrame& frame : frames) total += frame.duration;
    return total;
}

bool GifDecoder::isGif(const uint8_t* data, size_t size) {
    // The size test comes first so that memcmp does not read past a short buffer.
    return size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0);
}

Result<GifAnimation> GifDecoder::decode(const Bytes& data, size_t maxFrames) {
    if (!isGif(data)) return failure("not a GIF file");
    if (auto library = GifLibrary::load(); !library) return failure("GIF: " + library.error().description);
    // A request for 0 frames is treated as 1, and a very large one is cut to kMaxFrames.
    maxFrames = std::clamp<size_t>(maxFrames, 1, kMaxFrames);

    // giflib keeps a pointer to this, so it is declared before the file and outlives it.
    Source source{data.data(), data.size(), 0};
    int openError = 0;
    std::unique_ptr<GifFileType, GifCloser> file(gifApi().DGifOpen(&source, readSource, &openError));
    if (!file) return failure("unreadable GIF: " + gifError(openError));

    GifAnimation animation;
    uint64_t screenWidth = static_cast<uint64_t>(std::max(0, file->SWidth));
    uint64_t screenHeight = static_cast<uint64_t>(std::max(0, file->SHeight));
    std::unique_ptr<Compositor> compositor;
    Control control;
    size_t totalPixels = 0;
    std::string stopped;  // why reading ended early, when it did

    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (gifApi().DGifGetRecordType(file.get(), &record) == GIF_ERROR) {
            stopped = gifError(file->Error);
            break;
        }
        if (record == TERMINATE_RECORD_TYPE) break;

        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (gifApi().DGifGetExtension(file.get(), &code, &block) == GIF_ERROR) {
                stopped = gifError(file->Error);
                break;
            }
            bool netscape = false;
            bool first = true;
            bool failed = false;
            while (block) {
                // Each block starts with its length, with the data from block[1] on. Only the
                // first block of a control extension counts, and it needs the four bytes that
                // giflib unpacks.
                if (code == GRAPHICS_EXT_FUNC_CODE && first && block[0] >= 4) {
                    GraphicsControlBlock gcb{};
                    gifApi().DGifExtensionToGCB(block[0], block + 1, &gcb);
                    control = {gcb.DisposalMode, gcb.DelayTime, gcb.TransparentColor};
                } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
                    // The length must be 11 before the names are compared. The flag stays set for
                    // the blocks that follow in the same extension, where the loop count is.
                    netscape = block[0] == 11 && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                                  std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
                } else if (netscape && block[0] >= 3 && block[1] == 1) {
                    // The count is stored low byte first: bytes 2 and 1 give 2 | (1 << 8) = 258.
                    animation.loopCount = block[2] | (block[3] << 8);
                }
                first = false;
                // The blocks are read until giflib gives null, which leaves the file at the next
                // record.
                if (gifApi().DGifGetExtensionNext(file.get(), &block) == GIF_ERROR) {
                    stopped = gifError(file->Error);
                    failed = true;
                    break;
                }
            }
            // The break above leaves only the inner loop; this one ends the reading.
            if (failed) break;
            continue;
        }

        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (gifApi().DGifGetImageDesc(file.get()) == GIF_ERROR) {
            stopped = gifError(file->Error);
            break;
        }
        const GifImageDesc frame = file->Image;
        // Checked before the index buffer is allocated from these sizes; it also makes the casts
        // to unsigned below sound.
        if (!sizeAllowed(static_cast<uint64_t>(std::max(0, frame.Width)),
                         static_cast<uint64_t>(std::max(0, frame.Height)))) {
            stopped = "frame of " + std::to_string(frame.Width) + " x " + std::to_string(frame.Height) +
                      " pixels is empty or too large";
            break;
        }
        if (!compositor) {
            // A screen of no size takes the first frame's extent, as viewers do.
            if (screenWidth == 0 || screenHeight == 0) {
                // A first frame at left 10 with width 300 makes the screen 310 wide.
                screenWidth = static_cast<uint64_t>(std::max(0, frame.Left)) + static_cast<uint64_t>(frame.Width);
                screenHeight = static_cast<uint64_t>(std::max(0, frame.Top)) + static_cast<uint64_t>(frame.Height);
            }
            if (!sizeAllowed(screenWidth, screenHeight)) {
                return failure("GIF screen of " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                               " pixels is too large");
            }
            animation.width = static_cast<uint32_t>(screenWidth);
            animation.height = static_cast<uint32_t>(screenHeight);
            compositor = std::make_unique<Compositor>(animation.width, animation.height);
        }
        // A frame's own colour table takes precedence over the one shared by the file.
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : file->SColorMap;
        if (!colours) {
            stopped = "frame has no colour table";
            break;
        }

        const uint32_t width = static_cast<uint32_t>(frame.Width);
        const uint32_t height = static_cast<uint32_t>(frame.Height);
        std::vector<uint8_t> indices(size_t{width} * height, 0);
        bool complete = true;
        for (uint32_t row : rowOrder(height, frame.Interlace)) {
            // Rows arrive in file order, but each is written to its final place, so draw need not
            // know about interlacing.
            if (gifApi().DGifGetLine(file.get(), &indices[size_t{row} * width], static_cast<int>(width)) == GIF_ERROR) {
                complete = false;
                break;
            }
        }
        if (!complete) {
            // A frame with missing rows is dropped whole; the frames before it stay.
            stopped = gifError(file->Error);
            break;
        }

        // Counts the screen and not the frame, because every frame is stored as a full screen: 50
        // tiny frames on a 1000 x 1000 screen count as 50 million pixels. The check comes before
        // draw makes the next copy.
        totalPixels += size_t{animation.width} * animation.height;
        if (totalPixels > kMaxTotalPixels) {
            return failure("GIF frames together exceed " + std::to_string(kMaxTotalPixels) + " pixels");
        }
        RgbaImage screen = compositor->draw(frame, *colours, indices, control);
        animation.frames.push_back({std::move(screen), frameDuration(control.delayHundredths)});
        // A control extension applies to one frame, so its delay, transparency and disposal must
        // not carry over.
        control = Control();
        if (animation.frames.size() >= maxFrames) break;
    }

    if (animation.frames.empty()) {
        return failure(stopped.empty() ? std::string("GIF has no frames") : "unreadable GIF: " + stopped);
    }
    return animation;
}

Result<RgbaImage> GifDecoder::decodeFirstFrame(const Bytes& data) {
    Result<GifAnimation> animation = decode(data, 1);
    if (!animation) return animation.error();
    // front() is valid because decode succeeds only with at least one frame.
    return std::move(animation->frames.front().image);
}

}  // namespace ovp
