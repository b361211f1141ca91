// UIGraphicsImageRenderer: the block-based image context. Each imageWithActions: makes a
// fresh bitmap context of the renderer's size at the format's scale (the main screen's by
// default, transparent unless the format is opaque), makes it the thread's current context
// for the length of the actions, and answers what they drew. A size that cannot be drawn
// (empty, negative, too large) gives an empty image without running the actions.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/CGContext.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIImage;

class UIGraphicsImageRendererFormat : public Object {
    OVP_CLASS(UIGraphicsImageRendererFormat, Object)
public:
    UIGraphicsImageRendererFormat();
    // The main screen's scale, not opaque.
    static std::shared_ptr<UIGraphicsImageRendererFormat> defaultFormat();
    static std::shared_ptr<UIGraphicsImageRendererFormat> preferredFormat() { return defaultFormat(); }

    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale) { scale_ = scale; }
    bool opaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }

    std::shared_ptr<Object> copy() const override;

private:
    CGFloat scale_;
    bool opaque_ = false;
};

// What the actions draw with.
class UIGraphicsImageRendererContext {
public:
    explicit UIGraphicsImageRendererContext(std::shared_ptr<CGContext> context) : context_(std::move(context)) {}

    CGContext& cgContext() const { return *context_; }
    // What is drawn so far.
    std::shared_ptr<UIImage> currentImage() const { return context_->makeImage(); }
    // With the current fill colour (UIColorDrawing::setFill).
    void fillRect(const CGRect& rect) const { context_->fillRect(rect); }
    void fillRect(const CGRect& rect, CGBlendMode mode) const;
    void strokeRect(const CGRect& rect) const { context_->strokeRect(rect); }
    void clipToRect(const CGRect& rect) const { context_->clipToRect(rect); }

private:
    std::shared_ptr<CGContext> context_;
};

class UIGraphicsImageRenderer : public Object {
    OVP_CLASS(UIGraphicsImageRenderer, Object)
public:
    using Actions = std::function<void(UIGraphicsImageRendererContext& context)>;

    UIGraphicsImageRenderer();
    explicit UIGraphicsImageRenderer(CGSize size, std::shared_ptr<UIGraphicsImageRendererFormat> format = nullptr);

    CGSize size() const { return size_; }
    // A copy of the renderer's format.
    std::shared_ptr<UIGraphicsImageRendererFormat> format() const;

    std::shared_ptr<UIImage> imageWithActions(const Actions& actions) const;
    std::optional<Bytes> PNGDataWithActions(const Actions& actions) const;
    std::optional<Bytes> JPEGDataWithCompressionQuality(CGFloat quality, const Actions& actions) const;

private:
    CGSize size_;
    std::shared_ptr<UIGraphicsImageRendererFormat> format_;
};

}  // namespace ovp
