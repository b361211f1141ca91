// CairoLibrary: the cairo functions the drawing classes (CGContext, UIBezierPath) call, bound the
// first time they are needed: cairo brings pixman, the X11 client libraries and more, which a
// command that never draws should not load (see platform/foundation/process/SharedLibrary.h).
//
// The function types come from cairo's own headers, so a call through the table is
// checked as a direct call would be.
#pragma once

#include <cairo.h>

#include "platform/foundation/Error.h"

namespace ovp {

#define OVP_CAIRO_FUNCTIONS(X) \
    X(cairo_clip) X(cairo_close_path) X(cairo_create) X(cairo_curve_to) X(cairo_destroy)           \
    X(cairo_fill) X(cairo_format_stride_for_width) X(cairo_get_current_point) X(cairo_get_matrix)  \
    X(cairo_get_source) X(cairo_image_surface_create) X(cairo_image_surface_create_for_data)       \
    X(cairo_image_surface_get_data) X(cairo_image_surface_get_stride) X(cairo_in_fill)             \
    X(cairo_line_to) X(cairo_matrix_init) X(cairo_move_to) X(cairo_new_path)                       \
    X(cairo_paint_with_alpha) X(cairo_pattern_set_extend) X(cairo_pattern_set_filter)              \
    X(cairo_rectangle) X(cairo_restore) X(cairo_rotate) X(cairo_save) X(cairo_scale)               \
    X(cairo_set_fill_rule) X(cairo_set_line_cap) X(cairo_set_line_join) X(cairo_set_line_width)    \
    X(cairo_set_miter_limit) X(cairo_set_operator) X(cairo_set_source_rgba)                        \
    X(cairo_set_source_surface) X(cairo_status) X(cairo_stroke) X(cairo_surface_destroy)           \
    X(cairo_surface_flush) X(cairo_surface_status) X(cairo_transform) X(cairo_translate)

struct CairoLibrary {
#define OVP_CAIRO_SLOT(name) decltype(&::name) name;
    OVP_CAIRO_FUNCTIONS(OVP_CAIRO_SLOT)
#undef OVP_CAIRO_SLOT

    // The bound functions, or why cairo could not be loaded; loads on the first call.
    static Result<const CairoLibrary*> load();
};

// The bound functions for code that has no error to report through: throws
// std::runtime_error naming the missing library (an installation without cairo).
const CairoLibrary& cairoApi();

}  // namespace ovp
