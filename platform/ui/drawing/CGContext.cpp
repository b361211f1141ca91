// CGContext on cairo: an ARGB32 (RGB24 when opaque) image surface whose matrix starts as the
// scale, our own stack of the state cairo does not keep (fill and stroke colours, alpha,
// blend mode) saved alongside cairo_save, and conversions between the premultiplied native
// pixels of cairo and the straight RGBA of UIImage.
#include "platform/ui/drawing/CGContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/ui/drawing/CairoPath.h"
#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/CairoLibrary.h"

namespace ovp {

namespace {

// Components are straight, not premultiplied, which is what cairo_set_source_rgba expects. The
// default is opaque black.
struct Colour {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

// One level of the state stack, copied whole by saveGState. The line width here serves strokeRect;
// strokePath takes its width from the path instead.
struct DrawingState {
    Colour fill;
    Colour stroke;
    double lineWidth = 1;
    double alpha = 1;
    CGBlendMode blendMode = CGBlendMode::Normal;
};

// The finite test has to come first, because std::clamp hands a NaN straight back. Infinity also
// becomes 0 rather than 1, while 1.5 becomes 1.
double unit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

// The locals start at zero, so the result is defined (transparent black) even if getRed writes
// nothing.
Colour colourOf(const UIColor& color) {
    CGFloat red = 0, green = 0, blue = 0, alpha = 0;
    color.getRed(&red, &green, &blue, &alpha);
    return {unit(red), unit(green), unit(blue), unit(alpha)};
}

cairo_operator_t operatorFor(CGBlendMode mode) {
    switch (mode) {
        case CGBlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case CGBlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
        case CGBlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case CGBlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
        case CGBlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
        // Normal leaves the switch for the shared return below, which also catches a value outside
        // the listed modes.
        case CGBlendMode::Normal: break;
    }
    return CAIRO_OPERATOR_OVER;
}

// Turns away NaN and infinities; zero and negative sizes pass, so callers that divide or scale by
// the size need their own test.
bool finiteRect(const CGRect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height);
}

// Straight RGBA to cairo's premultiplied native-endian ARGB32.
std::vector<uint32_t> premultiplied(const RgbaImage& image) {
    // Widening to size_t before multiplying keeps the pixel count from wrapping in 32 bits.
    std::vector<uint32_t> out(size_t{image.width} * image.height);
    const uint8_t* in = image.pixels.data();
    for (size_t i = 0; i < out.size(); ++i, in += 4) {
        const uint32_t a = in[3];
        // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100. A full 255 gives exactly the alpha, so no channel exceeds alpha, as cairo
        // requires of premultiplied pixels.
        const uint32_t r = (in[0] * a + 127) / 255;
        const uint32_t g = (in[1] * a + 127) / 255;
        const uint32_t b = (in[2] * a + 127) / 255;
        // Building a whole 32-bit word with shifts gives cairo's native-endian layout on either
        // byte order; writing the bytes one by one would not.
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return out;
}

}  // namespace

// Owns both cairo handles and the state stack. The stack holds at least one entry, and has one
// more than the number of cairo_save calls that saveGState still has open.
struct CGContext::Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cairo = nullptr;
    std::vector<DrawingState> states{DrawingState()};

    // Either handle can be null, since makeImageContext may give up before the cairo context
    // exists.
    ~Surface() {
        if (cairo) cairoApi().cairo_destroy(cairo);
        if (surface) cairoApi().cairo_surface_destroy(surface);
    }
    DrawingState& state() { return states.back(); }

    // Runs just before a fill or stroke, so the colour, alpha and blend mode setters need to touch
    // only our state. The colour's alpha and the context's alpha multiply: 0.5 and 0.5 paint at
    // 0.25.
    void setSource(const Colour& colour) {
        cairoApi().cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, colour.alpha * state().alpha);
        cairoApi().cairo_set_operator(cairo, operatorFor(state().blendMode));
    }
};

std::shared_ptr<CGContext> CGContext::makeImageContext(CGSize size, bool opaque, CGFloat scale) {
    // NaN compares false with everything and would slip through the range tests below, so it is
    // turned away here.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !std::isfinite(scale)) return nullptr;
    if (size.width <= 0 || size.height <= 0 || scale <= 0) return nullptr;
    // The small subtraction absorbs floating-point noise before rounding up: a product of
    // 30.0000000001 stays 30 pixels, while 30.2 becomes 31.
    const double width = std::ceil(size.width * scale - 1e-9);
    const double height = std::ceil(size.height * scale - 1e-9);
    // Checked while still in double, so the casts to int and uint32_t below are in range. The
    // lower bound catches a product so tiny that the rounding above yields zero.
    if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension || width * height > kMaxPixels) {
        return nullptr;
    }
    // Held by unique_ptr from the start, so the early returns below release whatever has been
    // created.
    auto surface = std::make_unique<Surface>();
    surface->surface = cairoApi().cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32,
                                                  static_cast<int>(width), static_cast<int>(height));
    // Cairo reports failure through an error object rather than a null pointer, so the status has
    // to be asked for.
    if (cairoApi().cairo_surface_status(surface->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    surface->cairo = cairoApi().cairo_create(surface->surface);
    if (cairoApi().cairo_status(surface->cairo) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Applied before any state is saved, so restoring down to the bottom of the stack keeps the
    // point-to-pixel scale.
    cairoApi().cairo_scale(surface->cairo, scale, scale);
    // The constructor is private, which rules out std::make_shared here.
    return std::shared_ptr<CGContext>(new CGContext(size, opaque, scale, static_cast<uint32_t>(width),
                                                    static_cast<uint32_t>(height), std::move(surface)));
}

CGContext::CGContext(CGSize size, bool opaque, CGFloat scale, uint32_t pixelWidth, uint32_t pixelHeight,
                     std::unique_ptr<Surface> surface)
    : size_(size),
      opaque_(opaque),
      scale_(scale),
      pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      surface_(std::move(surface)) {}

// Defined here because unique_ptr needs the complete Surface type to delete it, and the header
// only declares that type.
CGContext::~CGContext() = default;

// Cairo keeps the transform and clip, our stack the rest, so both must be pushed together. Pushing
// a copy of the vector's own last element is allowed even when the vector has to grow.
void CGContext::saveGState() {
    cairoApi().cairo_save(surface_->cairo);
    surface_->states.push_back(surface_->state());
}

void CGContext::restoreGState() {
    // The bottom state stays, which keeps state() valid. It also spares cairo an unmatched
    // cairo_restore, which would leave its context in a lasting error state.
    if (surface_->states.size() <= 1) return;
    surface_->states.pop_back();
    cairoApi().cairo_restore(surface_->cairo);
}

void CGContext::setFillColor(const UIColor& color) { surface_->state().fill = colourOf(color); }
void CGContext::setStrokeColor(const UIColor& color) { surface_->state().stroke = colourOf(color); }

void CGContext::setFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    surface_->state().fill = {unit(red), unit(green), unit(blue), unit(alpha)};
}

void CGContext::setStrokeColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    surface_->state().stroke = {unit(red), unit(green), unit(blue), unit(alpha)};
}

// A negative or non-finite width is ignored and the previous one stays, unlike colours and alpha,
// which are forced into range. Zero is accepted.
void CGContext::setLineWidth(CGFloat width) {
    if (std::isfinite(width) && width >= 0) surface_->state().lineWidth = width;
}

// Replaces the context's alpha rather than multiplying into it; the product with a colour's or
// picture's alpha is formed at drawing time.
void CGContext::setAlpha(CGFloat alpha) { surface_->state().alpha = unit(alpha); }
void CGContext::setBlendMode(CGBlendMode mode) { surface_->state().blendMode = mode; }

// Moves within the current user space: after a scale of 2, a shift of 5 moves later drawing by 10
// pixels.
void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
    if (std::isfinite(tx) && std::isfinite(ty)) cairoApi().cairo_translate(surface_->cairo, tx, ty);
}

void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
    // A zero scale would make the matrix singular, which puts cairo in an error state for good.
    if (std::isfinite(sx) && std::isfinite(sy) && sx != 0 && sy != 0) cairoApi().cairo_scale(surface_->cairo, sx, sy);
}

// The angle is in radians. With y growing downwards, a positive angle turns clockwise on screen.
void CGContext::rotateCTM(CGFloat angle) {
    if (std::isfinite(angle)) cairoApi().cairo_rotate(surface_->cairo, angle);
}

void CGContext::concatCTM(const CGAffineTransform& transform) {
    // A NaN or infinity in a, b, c or d makes the determinant non-finite, so one test covers all
    // four; tx and ty are tested separately. A zero determinant means a singular matrix, which
    // would put cairo in an error state.
    const double determinant = transform.a * transform.d - transform.b * transform.c;
    if (!std::isfinite(determinant) || determinant == 0 || !std::isfinite(transform.tx) ||
        !std::isfinite(transform.ty)) {
        return;
    }
    cairo_matrix_t matrix;
    // Cairo's argument order (xx, yx, xy, yy, x0, y0) matches a, b, c, d, tx, ty. cairo_transform
    // then applies this matrix to points ahead of the existing transform.
    cairoApi().cairo_matrix_init(&matrix, transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty);
    cairoApi().cairo_transform(surface_->cairo, &matrix);
}

// Includes the initial scale: a fresh context at scale 2 returns {2, 0, 0, 2, 0, 0}.
CGAffineTransform CGContext::userSpaceToDeviceSpaceTransform() const {
    cairo_matrix_t matrix;
    cairoApi().cairo_get_matrix(surface_->cairo, &matrix);
    return {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
}

void CGContext::fillRect(const CGRect& rect) {
    if (!finiteRect(rect)) return;
    // Drops any leftover path, which would otherwise be filled along with the rectangle.
    cairoApi().cairo_new_path(surface_->cairo);
    cairoApi().cairo_rectangle(surface_->cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    surface_->setSource(surface_->state().fill);
    cairoApi().cairo_fill(surface_->cairo);
}

void CGContext::strokeRect(const CGRect& rect) {
    if (!finiteRect(rect)) return;
    cairoApi().cairo_new_path(surface_->cairo);
    cairoApi().cairo_rectangle(surface_->cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // The line is centred on the rectangle's edges, so a width of 2 reaches 1 point outside and 1
    // inside.
    cairoApi().cairo_set_line_width(surface_->cairo, surface_->state().lineWidth);
    surface_->setSource(surface_->state().stroke);
    cairoApi().cairo_stroke(surface_->cairo);
}

void CGContext::clearRect(const CGRect& rect) {
    if (!finiteRect(rect)) return;
    // A direct cairo_save is enough, since our own state is untouched. The fill colour, alpha and
    // blend mode play no part here, but the current clip still limits what is cleared.
    cairoApi().cairo_save(surface_->cairo);
    cairoApi().cairo_new_path(surface_->cairo);
    cairoApi().cairo_rectangle(surface_->cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // An opaque context clears to black, as the platform's do.
    cairoApi().cairo_set_operator(surface_->cairo, opaque_ ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_CLEAR);
    cairoApi().cairo_set_source_rgba(surface_->cairo, 0, 0, 0, opaque_ ? 1 : 0);
    cairoApi().cairo_fill(surface_->cairo);
    cairoApi().cairo_restore(surface_->cairo);
}

void CGContext::fillEllipseInRect(const CGRect& rect) {
    if (!finiteRect(rect)) return;
    fillPath(*UIBezierPath::bezierPathWithOvalInRect(rect));
}

void CGContext::fillPath(const UIBezierPath& path) {
    setCairoPath(surface_->cairo, path);
    // Cairo keeps the fill rule between calls, so it is set afresh for this path. Two nested
    // circles drawn in the same direction leave a hole under even-odd but fill solid under
    // winding.
    cairoApi().cairo_set_fill_rule(surface_->cairo,
                        path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    surface_->setSource(surface_->state().fill);
    cairoApi().cairo_fill(surface_->cairo);
}

void CGContext::strokePath(const UIBezierPath& path) {
    setCairoPath(surface_->cairo, path);
    // Geometry settings come from the path; the colour, alpha and blend mode come from the
    // context. With 0.0 as the first argument, std::max turns a NaN width into 0 as well as a
    // negative one.
    cairoApi().cairo_set_line_width(surface_->cairo, std::max(0.0, path.lineWidth()));
    cairoApi().cairo_set_line_cap(surface_->cairo, path.lineCapStyle() == CGLineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                        : path.lineCapStyle() == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                                   : CAIRO_LINE_CAP_BUTT);
    cairoApi().cairo_set_line_join(surface_->cairo, path.lineJoinStyle() == CGLineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                         : path.lineJoinStyle() == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                                     : CAIRO_LINE_JOIN_MITER);
    cairoApi().cairo_set_miter_limit(surface_->cairo, path.miterLimit());
    surface_->setSource(surface_->state().stroke);
    cairoApi().cairo_stroke(surface_->cairo);
}

// Cairo can only shrink a clip this way, so the route back to a larger one is saveGState before
// and restoreGState after.
void CGContext::clipToRect(const CGRect& rect) {
    if (!finiteRect(rect)) return;
    cairoApi().cairo_new_path(surface_->cairo);
    cairoApi().cairo_rectangle(surface_->cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairoApi().cairo_clip(surface_->cairo);
}

void CGContext::clipToPath(const UIBezierPath& path) {
    setCairoPath(surface_->cairo, path);
    // cairo_clip reads the fill rule when it is called, so the rule has to be set first.
    cairoApi().cairo_set_fill_rule(surface_->cairo,
                        path.usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairoApi().cairo_clip(surface_->cairo);
}

void CGContext::drawImage(const CGRect& rect, const UIImage& image, CGBlendMode mode, CGFloat alpha) {
    const RgbaImage& pixels = image.pixels();
    // A zero side would produce a zero scale factor below and a singular matrix. A negative side
    // passes and mirrors the picture: x 10 with width -4 covers 6 to 10.
    if (!pixels.valid() || !finiteRect(rect) || rect.size.width == 0 || rect.size.height == 0) return;
    // The cairo surface made below reads this buffer in place, so the vector must outlive it.
    std::vector<uint32_t> data = premultiplied(pixels);
    const int stride = cairoApi().cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width));
    if (stride != static_cast<int>(pixels.width * 4)) return;  // ARGB32 rows are never padded
    cairo_surface_t* source = cairoApi().cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(data.data()), CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width),
        static_cast<int>(pixels.height), stride);
    if (cairoApi().cairo_surface_status(source) != CAIRO_STATUS_SUCCESS) {
        cairoApi().cairo_surface_destroy(source);
        return;
    }
    cairo_t* cairo = surface_->cairo;
    cairoApi().cairo_save(cairo);
    cairoApi().cairo_new_path(cairo);
    // The clip is set in the caller's coordinates, before the move and scale below. It is needed
    // because the paint covers the whole clip and the padded edges would otherwise spread across
    // the context.
    cairoApi().cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairoApi().cairo_clip(cairo);
    cairoApi().cairo_translate(cairo, rect.origin.x, rect.origin.y);
    // Maps picture pixels onto the rectangle: 200 pixels across 50 points scale by 0.25, so pixel
    // 100 lands 25 points from the left edge.
    cairoApi().cairo_scale(cairo, rect.size.width / pixels.width, rect.size.height / pixels.height);
    // This installs a new pattern with default settings, so the extend mode and filter must be set
    // after it.
    cairoApi().cairo_set_source_surface(cairo, source, 0, 0);
    // Edge pixels repeat outwards, so a scaled picture keeps crisp edges inside the clip.
    cairoApi().cairo_pattern_set_extend(cairoApi().cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairoApi().cairo_pattern_set_filter(cairoApi().cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    // The blend mode is the argument's, not the context's, whereas the alpha below is multiplied
    // with the context's.
    cairoApi().cairo_set_operator(cairo, operatorFor(mode));
    cairoApi().cairo_paint_with_alpha(cairo, unit(alpha) * surface_->state().alpha);
    // Undoes the clip, transform, operator and source. Letting go of the source here means the
    // destroy below ends the surface while its pixel buffer still exists.
    cairoApi().cairo_restore(cairo);
    cairoApi().cairo_surface_destroy(source);
}

std::shared_ptr<UIImage> CGContext::makeImage() const {
    // Pending drawing must reach memory before the pixels are read directly.
    cairoApi().cairo_surface_flush(surface_->surface);
    const unsigned char* data = cairoApi().cairo_image_surface_get_data(surface_->surface);
    const int stride = cairoApi().cairo_image_surface_get_stride(surface_->surface);
    if (!data) return nullptr;
    RgbaImage image;
    image.width = pixelWidth_;
    image.height = pixelHeight_;
    image.pixels.resize(size_t{pixelWidth_} * pixelHeight_ * 4);
    uint8_t* out = image.pixels.data();
    for (uint32_t y = 0; y < pixelHeight_; ++y) {
        // Rows are stepped by cairo's stride, which is its own measure of a row in bytes.
        const unsigned char* row = data + static_cast<size_t>(stride) * y;
        for (uint32_t x = 0; x < pixelWidth_; ++x, out += 4) {
            uint32_t pixel;
            std::memcpy(&pixel, row + size_t{x} * 4, 4);
            // The top byte of an RGB24 pixel is unused, so an opaque context supplies the alpha
            // itself.
            const uint32_t a = opaque_ ? 255 : pixel >> 24;
            const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            // Avoids dividing by zero below; a fully transparent pixel has no colour to recover.
            if (a == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            // Divides the alpha back out, rounding to nearest: 100 at alpha 128 gives (25500 + 64)
            // / 128 = 199. The 200 that premultiplied() turned into 100 thus comes back one lower.
            // The cap stops a channel larger than its alpha from wrapping in 8 bits.
            out[0] = static_cast<uint8_t>(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
            out[1] = static_cast<uint8_t>(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
            out[2] = static_cast<uint8_t>(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return UIImage::imageWithPixels(std::move(image), scale_);
}

}  // namespace ovp
