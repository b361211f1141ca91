// The developer rows' brand marks (see the header).
#include "src/cells/OvPBrandGlyphs.h"

#include <initializer_list>
#include <utility>

#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/drawing/UIBezierPath.h"
#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIGraphicsImageRenderer.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {
namespace {

using Outline = std::initializer_list<std::pair<double, double>>;

// Draws two single-colour marks as images from outlines written as fractions of the image size.
// Each draw function builds a path, with polygons scaled to the requested size, and passes it to
// one shared renderer with its fill colour. The cache draws a mark on first request and then
// returns the same image.
void addPolygon(UIBezierPath& path, Outline points, CGSize size) {
    bool first = true;
    for (const auto& [x, y] : points) {
        // Width and height scale separately, so a size that is not square stretches the mark. At
        // 40 by 20, the point (0.50, 0.24) lands at (20, 4.8).
        const CGPoint point{x * size.width, y * size.height};
        if (first) {
            path.moveToPoint(point);
            first = false;
        } else {
            path.addLineToPoint(point);
        }
    }
    // Closing joins the last point to the first, so outlines need not repeat their start.
    path.closePath();
}

std::shared_ptr<UIImage> render(CGSize size, const std::shared_ptr<UIBezierPath>& path, CGFloat red, CGFloat green,
                                CGFloat blue) {
    auto format = UIGraphicsImageRendererFormat::defaultFormat();
    format->setScale(mainScreenScale());
    // A non-opaque image keeps the area outside the fill transparent, so the row's background
    // shows through.
    format->setOpaque(false);
    UIGraphicsImageRenderer renderer(size, format);
    return renderer.imageWithActions([&](UIGraphicsImageRendererContext& context) {
        context.cgContext().setFillColor(red, green, blue, 1.0);
        context.cgContext().fillPath(*path);
    });
}

}  // namespace

std::shared_ptr<UIImage> OvPBrandGlyphs::drawGitHub(CGSize size) {
    // The round mark, and inside it the cat (head with two ears, neck down to the rim), which
    // the even-odd rule leaves transparent.
    auto path = UIBezierPath::bezierPathWithOvalInRect({0, 0, size.width, size.height});
    addPolygon(*path,
               {{0.30, 0.30}, {0.33, 0.17}, {0.42, 0.25}, {0.50, 0.24}, {0.58, 0.25}, {0.67, 0.17}, {0.70, 0.30},
                {0.76, 0.42}, {0.72, 0.56}, {0.62, 0.63}, {0.62, 0.95}, {0.56, 0.96}, {0.56, 0.80}, {0.44, 0.80},
                {0.44, 0.96}, {0.38, 0.95}, {0.38, 0.74}, {0.30, 0.74}, {0.24, 0.66}, {0.30, 0.69}, {0.38, 0.68},
                {0.38, 0.63}, {0.28, 0.56}, {0.24, 0.42}},
               size);
    // A point in the cat lies inside both oval and polygon, an even count, and stays clear; one
    // between them counts once and is filled. Every outline point must therefore stay within the
    // oval, since a part outside would be painted. The rule has to be set before rendering.
    path->setUsesEvenOddFillRule(true);
    return render(size, path, 0.085, 0.084, 0.078);
}

std::shared_ptr<UIImage> OvPBrandGlyphs::drawTwitter(CGSize size) {
    auto path = UIBezierPath::bezierPath();
    addPolygon(*path,
               {{0.98, 0.22}, {0.88, 0.26}, {0.95, 0.15}, {0.84, 0.19}, {0.72, 0.14}, {0.58, 0.20}, {0.53, 0.33},
                {0.32, 0.29}, {0.10, 0.18}, {0.14, 0.36}, {0.20, 0.44}, {0.12, 0.44}, {0.20, 0.56}, {0.14, 0.58},
                {0.26, 0.66}, {0.05, 0.75}, {0.30, 0.82}, {0.55, 0.80}, {0.75, 0.66}, {0.86, 0.45}, {0.88, 0.31}},
               size);
    return render(size, path, 0.114, 0.631, 0.949);
}

std::shared_ptr<UIImage> OvPBrandGlyphs::Cache::github(CGSize size) {
    // The size matters only while the cache is empty: after a first call at 20 by 20, a call at 40
    // by 40 gets the same image.
    if (!github_) github_ = drawGitHub(size);
    return github_;
}

std::shared_ptr<UIImage> OvPBrandGlyphs::Cache::twitter(CGSize size) {
    if (!twitter_) twitter_ = drawTwitter(size);
    return twitter_;
}

}  // namespace ovp
