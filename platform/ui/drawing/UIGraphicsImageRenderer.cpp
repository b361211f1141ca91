// UIGraphicsImageRenderer: a context per rendering, current only while the actions run.
#include "platform/ui/drawing/UIGraphicsImageRenderer.h"

#include "platform/ui/drawing/UIGraphics.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

// Produces images by running a caller's drawing actions against a new bitmap context. The format
// supplies scale and opacity, and the renderer works from a private copy of it. imageWithActions
// makes the context current, hands it to the actions in a wrapper, takes it off the stack and
// reads the image from it. The PNG and JPEG calls encode that result, so each of them runs the
// actions again.
OVP_DEFINE_CLASS(UIGraphicsImageRendererFormat) {
    builder.property("scale", OVP_IMPL(scale), OVP_IMPL(setScale))
        .property("opaque", OVP_IMPL(opaque), OVP_IMPL(setOpaque))
        .classMethod("defaultFormat", &UIGraphicsImageRendererFormat::defaultFormat)
        .classMethod("preferredFormat", &UIGraphicsImageRendererFormat::preferredFormat);
}

OVP_DEFINE_CLASS(UIGraphicsImageRenderer) { builder.method("size", OVP_IMPL(size)); }

// The screen scale is read once, here; a later change of the screen does not reach an existing
// format.
UIGraphicsImageRendererFormat::UIGraphicsImageRendererFormat() : scale_(mainScreenScale()) {}

std::shared_ptr<UIGraphicsImageRendererFormat> UIGraphicsImageRendererFormat::defaultFormat() {
    return std::make_shared<UIGraphicsImageRendererFormat>();
}

std::shared_ptr<Object> UIGraphicsImageRendererFormat::copy() const {
    // The constructor fills in defaults which the lines below overwrite, so a field added to the
    // class must be copied here too.
    auto format = std::make_shared<UIGraphicsImageRendererFormat>();
    format->scale_ = scale_;
    format->opaque_ = opaque_;
    return format;
}

void UIGraphicsImageRendererContext::fillRect(const CGRect& rect, CGBlendMode mode) const {
    // Saving the state keeps the blend mode from leaking into what the actions draw next.
    context_->saveGState();
    context_->setBlendMode(mode);
    context_->fillRect(rect);
    context_->restoreGState();
}

UIGraphicsImageRenderer::UIGraphicsImageRenderer() : UIGraphicsImageRenderer(CGSize{}) {}

UIGraphicsImageRenderer::UIGraphicsImageRenderer(CGSize size, std::shared_ptr<UIGraphicsImageRendererFormat> format)
    : size_(size),
      format_(format ? std::static_pointer_cast<UIGraphicsImageRendererFormat>(format->copy())
                     : UIGraphicsImageRendererFormat::defaultFormat()) {}

std::shared_ptr<UIGraphicsImageRendererFormat> UIGraphicsImageRenderer::format() const {
    return std::static_pointer_cast<UIGraphicsImageRendererFormat>(format_->copy());
}

std::shared_ptr<UIImage> UIGraphicsImageRenderer::imageWithActions(const Actions& actions) const {
    // A scale of 0, a negative one or NaN fails the comparison and gives way to the main screen's.
    const CGFloat scale = format_->scale() > 0 ? format_->scale() : mainScreenScale();
    auto context = CGContext::makeImageContext(size_, format_->opaque(), scale);
    if (!context) return std::make_shared<UIImage>();
    UIGraphicsPushContext(context);
    UIGraphicsImageRendererContext rendererContext(context);
    // Actions that begin or push a context of their own must end it before returning, because the
    // pop below removes whatever is on top.
    if (actions) actions(rendererContext);
    UIGraphicsPopContext();
    // Read through the local pointer, so the image does not depend on the context still being
    // current.
    return context->makeImage();
}

std::optional<Bytes> UIGraphicsImageRenderer::PNGDataWithActions(const Actions& actions) const {
    return UIImagePNGRepresentation(imageWithActions(actions));
}

std::optional<Bytes> UIGraphicsImageRenderer::JPEGDataWithCompressionQuality(CGFloat quality,
                                                                             const Actions& actions) const {
    return UIImageJPEGRepresentation(imageWithActions(actions), quality);
}

}  // namespace ovp
