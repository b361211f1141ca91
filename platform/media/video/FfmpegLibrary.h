// FfmpegLibrary: the FFmpeg functions the video classes call, bound from libavformat,
// libavcodec, libswscale and libavutil the first time a video is read. FFmpeg brings more
// than a hundred libraries with it; loading them at start would cost every command that
// never touches a video (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from FFmpeg's own headers, so a call through the table is checked
// as a direct call would be.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_FFMPEG_FUNCTIONS(X)                                                                           \
    X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input) X(av_find_best_stream)    \
    X(av_read_frame) X(av_seek_frame) X(avcodec_alloc_context3) X(avcodec_free_context)                   \
    X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_flush_buffers) X(avcodec_send_packet)     \
    X(avcodec_receive_frame) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_frame_alloc)    \
    X(av_frame_free) X(av_frame_unref) X(av_frame_move_ref) X(av_strerror) X(av_log_set_level)            \
    X(av_rescale_q) X(sws_getContext) X(sws_scale) X(sws_freeContext)

struct FfmpegLibrary {
#define OVP_FFMPEG_SLOT(name) decltype(&::name) name;
    OVP_FFMPEG_FUNCTIONS(OVP_FFMPEG_SLOT)
#undef OVP_FFMPEG_SLOT

    // The bound functions, or why FFmpeg could not be loaded; loads on the first call.
    static Result<const FfmpegLibrary*> load();
};

}  // namespace ovp
