// The frame search: seek to the key frame at or before the moment, decode forward and keep
// the last frame not after the moment; convert it with swscale.
#include "platform/media/video/VideoFrameReader.h"

#include "platform/media/video/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ovp {
namespace {

// FFmpeg's functions; frameAtTime() loads them before anything else runs.
const FfmpegLibrary* loaded = nullptr;
// Valid only after loadFfmpeg() has succeeded; until then `loaded` is null. The closers below call
// through it too.
const FfmpegLibrary& av() { return *loaded; }

Error failure(const std::filesystem::path& path, const std::string& what) {
    return Error(VideoFrameReader::kErrorDomain, 1, path.string() + ": " + what);
}

// The buffer starts zeroed, so the text is terminated whatever av_strerror does with the code.
std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av().av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg takes the address of the pointer in order to null it. Here that is the parameter's own
// copy, which is enough because unique_ptr drops its pointer itself.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { av().avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { av().avcodec_free_context(&context); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av().av_frame_free(&frame); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av().av_packet_free(&packet); }
};
struct ScaleCloser {
    void operator()(SwsContext* context) const { av().sws_freeContext(context); }
};

using FramePointer = std::unique_ptr<AVFrame, FrameCloser>;

// Binds FFmpeg (once) and quiets its logging.
Status loadFfmpeg() {
    static std::once_flag once;
    // Kept for the life of the process: after a failed load, later calls return the same error
    // without trying again.
    static std::optional<Error> problem;
    std::call_once(once, [] {
        auto library = FfmpegLibrary::load();
        if (!library) {
            problem = library.error();
            return;
        }
        // Must be set before the av() call that follows. call_once also makes the write visible to
        // other threads that pass through here.
        loaded = *library;
        av().av_log_set_level(AV_LOG_QUIET);
    });
    if (problem) return *problem;
    return success();
}

// Picks frames as they are decoded: the last one not after the moment, or the first one
// when all come after it.
class FramePicker {
public:
    FramePicker(double target, AVRational timeBase, int64_t startTime)
        : target_(target), timeBase_(timeBase), startTime_(startTime == AV_NOPTS_VALUE ? 0 : startTime) {}

    // Takes the decoded frame; true once the moment is passed.
    bool offer(FramePointer& frame) {
        const int64_t stamp = frame->best_effort_timestamp;
        // With a time base of 1/25, a start of 50 and a target of 0.5 s, stamp 62 lies at 0.48 s
        // and is kept, while 63 lies at 0.52 s and is after. The small tolerance keeps rounding
        // from pushing a frame exactly on the moment past it. A frame without a timestamp counts
        // as not after.
        const bool after = stamp != AV_NOPTS_VALUE &&
                           static_cast<double>(stamp - startTime_) * av_q2d(timeBase_) > target_ + 1e-6;
        // Decoders deliver frames in presentation order, so the first one after the moment proves
        // that the chosen one is the answer.
        if (after && chosen_) return true;
        if (!chosen_) chosen_.reset(av().av_frame_alloc());
        // Out of memory: returning true stops the search, and chosen() stays null, which the
        // caller reports as a failure.
        if (!chosen_) return true;
        // av_frame_move_ref overwrites its destination without releasing it, so the earlier choice
        // would leak without this unref. The move leaves `frame` blank for the decoder to fill
        // again.
        av().av_frame_unref(chosen_.get());
        av().av_frame_move_ref(chosen_.get(), frame.get());
        return after;
    }

    // Still owned by the picker, so it must not outlive it; null until a frame has been accepted.
    AVFrame* chosen() const { return chosen_.get(); }

private:
    double target_;
    AVRational timeBase_;
    int64_t startTime_;
    FramePointer chosen_;
};

// Receives every frame the decoder has ready; true once the picker is done.
bool drain(AVCodecContext* codec, FramePointer& frame, FramePicker& picker) {
    for (;;) {
        const int status = av().avcodec_receive_frame(codec, frame.get());
        if (status < 0) return false;  // EAGAIN, EOF or an error: nothing more for now
        if (picker.offer(frame)) return true;
        av().av_frame_unref(frame.get());
    }
}

Result<RgbaImage> convert(const std::filesystem::path& path, const AVFrame* frame) {
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge values.
    const uint64_t width = static_cast<uint64_t>(std::max(0, frame->width));
    const uint64_t height = static_cast<uint64_t>(std::max(0, frame->height));
    // Checked on the decoded frame as well as on the stream's parameters, since a stream can
    // change its picture size while it is decoded.
    if (width == 0 || height == 0 || width > ImageCodec::kMaxDimension || height > ImageCodec::kMaxDimension ||
        width * height > ImageCodec::kMaxPixels) {
        return failure(path, "frame of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is empty or too large");
    }
    // Source and destination have the same size, so only the pixel format changes.
    std::unique_ptr<SwsContext, ScaleCloser> scaler(av().sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
        AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) return failure(path, "frame's pixel format cannot be converted");
    RgbaImage image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    // Four bytes per pixel with no padding between rows: 1920 x 1080 takes rows of 7,680 bytes and
    // 8,294,400 bytes in all.
    image.pixels.assign(static_cast<size_t>(width * height * 4), 0);
    uint8_t* planes[4] = {image.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {static_cast<int>(width * 4), 0, 0, 0};
    // sws_scale returns the number of rows written, so 0 is a failure just as a negative code is.
    if (av().sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) <= 0) {
        return failure(path, "frame could not be converted");
    }
    return image;
}

}  // namespace

Result<RgbaImage> VideoFrameReader::frameAtTime(const std::filesystem::path& hostPath, double seconds) {
    if (auto ready = loadFfmpeg(); !ready) return failure(hostPath, "cannot read video: " + ready.error().description);
    // NaN and the infinities count as 0 and so give the first frame.
    const double target = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;

    AVFormatContext* opened = nullptr;
    int status = av().avformat_open_input(&opened, hostPath.c_str(), nullptr, nullptr);
    if (status < 0) return failure(hostPath, "cannot open video: " + averror(status));
    // Ownership starts only after a successful open, because avformat_open_input frees the context
    // itself when it fails.
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    status = av().avformat_find_stream_info(format.get(), nullptr);
    if (status < 0) return failure(hostPath, "cannot read streams: " + averror(status));

    const AVCodec* decoder = nullptr;
    // The two -1 arguments ask for no particular stream and no related one; the call also fills in
    // `decoder`.
    const int streamIndex = av().av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) return failure(hostPath, "no decodable video stream");
    AVStream* stream = format->streams[streamIndex];

    std::unique_ptr<AVCodecContext, CodecCloser> codec(av().avcodec_alloc_context3(decoder));
    if (!codec) return failure(hostPath, "out of memory");
    status = av().avcodec_parameters_to_context(codec.get(), stream->codecpar);
    if (status < 0) return failure(hostPath, "bad stream parameters: " + averror(status));
    // Has to be set before avcodec_open2, which is where the decoder sets up its threads.
    codec->thread_count = 1;
    // Refuses an oversized picture before the decoder is opened and can allocate frames for it.
    if (codec->width <= 0 || codec->height <= 0 || uint64_t(codec->width) > ImageCodec::kMaxDimension ||
        uint64_t(codec->height) > ImageCodec::kMaxDimension ||
        uint64_t(codec->width) * uint64_t(codec->height) > ImageCodec::kMaxPixels) {
        return failure(hostPath, "picture of " + std::to_string(codec->width) + " x " +
                                     std::to_string(codec->height) + " pixels is empty or too large");
    }
    status = av().avcodec_open2(codec.get(), decoder, nullptr);
    if (status < 0) return failure(hostPath, "cannot open decoder: " + averror(status));

    const int64_t startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    if (target > 0) {
        // Stream timestamps need not begin at 0, so the start is added. A target of 2.5 s is
        // 2,500,000 in AV_TIME_BASE units, which is 225,000 at a time base of 1/90000; with a
        // start of 9,000 the seek goes to 234,000.
        const int64_t stamp = startTime + av().av_rescale_q(static_cast<int64_t>(target * AV_TIME_BASE), AV_TIME_BASE_Q,
                                                       stream->time_base);
        // A failed seek leaves the file at its start, which only costs decoding time.
        if (av().av_seek_frame(format.get(), streamIndex, stamp, AVSEEK_FLAG_BACKWARD) >= 0) {
            av().avcodec_flush_buffers(codec.get());
        }
    }

    FramePicker picker(target, stream->time_base, startTime);
    std::unique_ptr<AVPacket, PacketCloser> packet(av().av_packet_alloc());
    FramePointer frame(av().av_frame_alloc());
    if (!packet || !frame) return failure(hostPath, "out of memory");

    bool done = false;
    // Packets of every stream count toward the limit, audio included. Reaching it is not an error
    // in itself: the frame chosen so far is still used.
    for (size_t count = 0; !done && count < kMaxPackets; ++count) {
        status = av().av_read_frame(format.get(), packet.get());
        if (status < 0) break;  // end of file (or a damaged tail): drain what is decoded
        if (packet->stream_index == streamIndex) {
            // A packet the decoder refuses is skipped, so one damaged packet does not end the
            // search. Draining after each send makes room for the next one.
            if (av().avcodec_send_packet(codec.get(), packet.get()) >= 0) done = drain(codec.get(), frame, picker);
        }
        // Releases the packet's data before the next read reuses it, also for packets of other
        // streams.
        av().av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that the input has ended, so it hands out the frames it
    // still holds back for reordering. Without this the last frames of a file would be lost.
    if (!done && av().avcodec_send_packet(codec.get(), nullptr) >= 0) drain(codec.get(), frame, picker);

    if (!picker.chosen()) return failure(hostPath, "no frame could be decoded");
    return convert(hostPath, picker.chosen());
}

}  // namespace ovp
