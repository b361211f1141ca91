#include "platform/media/video/FfmpegLibrary.h"

#include "platform/foundation/process/SharedLibrary.h"

#include "ovp_ffmpeg_sonames.h"

namespace ovp {

namespace {

struct FfmpegTable : FfmpegLibrary {
    static void bind(FfmpegTable& table, SharedLibraryBinder& binder) {
#define OVP_FFMPEG_BIND(name) binder.bind(table.name, #name);
        OVP_FFMPEG_FUNCTIONS(OVP_FFMPEG_BIND)
#undef OVP_FFMPEG_BIND
    }
};

}  // namespace

Result<const FfmpegLibrary*> FfmpegLibrary::load() {
    // The run-time names come from the build (the libraries the headers belong to).
    static SharedLibraryBinding<FfmpegTable> binding(
        {OVP_SONAME_LIBAVFORMAT, OVP_SONAME_LIBAVCODEC, OVP_SONAME_LIBSWSCALE, OVP_SONAME_LIBAVUTIL});
    auto table = binding.get();
    if (!table) return table.error();
    return static_cast<const FfmpegLibrary*>(*table);
}

}  // namespace ovp
