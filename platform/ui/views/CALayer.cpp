// CALayer: frames through the backing view, sublayers and animation removal.
#include "platform/ui/views/CALayer.h"

#include <algorithm>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/views/UIViewAnimation.h"

namespace ovp {

// Registers the layer's properties and methods with the runtime by name, then implements geometry,
// the sublayer tree and animation removal. Geometry calls go to the backing view while view_ can
// be locked, and to the layer's own frame_ otherwise. A parent owns its sublayers through
// sublayers_ while superlayer_ points back weakly, so the two ends have to change together.
OVP_DEFINE_CLASS(CALayer) {
    builder.property("cornerRadius", OVP_IMPL(cornerRadius), OVP_IMPL(setCornerRadius))
        .property("borderWidth", OVP_IMPL(borderWidth), OVP_IMPL(setBorderWidth))
        .property("borderColor", OVP_IMPL(borderColor), OVP_IMPL(setBorderColor))
        .property("backgroundColor", OVP_IMPL(backgroundColor), OVP_IMPL(setBackgroundColor))
        .property("masksToBounds", OVP_IMPL(masksToBounds), OVP_IMPL(setMasksToBounds))
        .property("minificationFilter", OVP_IMPL(minificationFilter), OVP_IMPL(setMinificationFilter))
        .property("frame", OVP_IMPL(frame), OVP_IMPL(setFrame))
        .method("bounds", OVP_IMPL(bounds))
        .method("sublayers", OVP_IMPL(sublayers))
        .method("addSublayer:", OVP_IMPL(addSublayer))
        .method("insertSublayer:atIndex:", OVP_IMPL(insertSublayer))
        .method("removeFromSuperlayer", OVP_IMPL(removeFromSuperlayer))
        .method("removeAllAnimations", OVP_IMPL(removeAllAnimations))
        .classMethod("layer", [] { return CALayer::layer(); });
}

CGRect CALayer::frame() const {
    if (auto view = view_.lock()) return view->frame();
    return frame_;
}

void CALayer::setFrame(const CGRect& frame) {
    if (auto view = view_.lock()) return view->setFrame(frame);
    frame_ = frame;
}

CGRect CALayer::bounds() const {
    if (auto view = view_.lock()) return view->bounds();
    return {0, 0, frame_.size.width, frame_.size.height};
}

// For a free layer only the size is used and the origin of the argument is dropped: frame {10, 10,
// 100, 40} given 50 by 20 bounds becomes {35, 20, 50, 20}.
void CALayer::setBounds(const CGRect& bounds) {
    if (auto view = view_.lock()) return view->setBounds(bounds);
    // A free layer keeps its centre, as the position does.
    frame_ = {frame_.midX() - bounds.size.width / 2, frame_.midY() - bounds.size.height / 2, bounds.size.width,
              bounds.size.height};
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, size_t index) {
    if (!layer || layer.get() == this) return;
    for (auto ancestor = superlayer(); ancestor; ancestor = ancestor->superlayer()) {
        if (ancestor == layer) return;  // no cycles
    }
    // The argument may refer to the very element of sublayers_ that the removal erases, so a copy
    // holds the layer across it.
    auto keep = layer;
    layer->removeFromSuperlayer();
    // The index is clamped after the removal, because re-adding the last of 3 sublayers passes
    // index 3 when only 2 remain.
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(std::min(index, sublayers_.size())), keep);
    keep->superlayer_ = std::static_pointer_cast<CALayer>(shared_from_this());
}

void CALayer::removeFromSuperlayer() {
    auto parent = superlayer();
    if (!parent) return;
    // The parent may hold the last reference, and superlayer_ is still written after the erase.
    auto self = std::static_pointer_cast<CALayer>(shared_from_this());
    parent->sublayers_.erase(std::find(parent->sublayers_.begin(), parent->sublayers_.end(), self));
    superlayer_.reset();
}

void CALayer::removeAllAnimations() {
    if (auto view = view_.lock()) UIViewAnimation::removeAnimations(*view);
}

}  // namespace ovp
