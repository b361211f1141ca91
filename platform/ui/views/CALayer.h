// CALayer: the layer record of a view (corner radius, border, clipping, shadow, filters,
// background) or a free-standing layer added as a sublayer. A view's layer reads its frame
// and bounds from the view; a free-standing layer keeps its own. `sublayers` lists the
// layers added explicitly (the layers of subviews are not listed; see UIView::subviews).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIColor;
class UIView;

inline constexpr const char* kCAFilterLinear = "linear";
inline constexpr const char* kCAFilterNearest = "nearest";
inline constexpr const char* kCAFilterTrilinear = "trilinear";

class CALayer : public Object {
    OVP_CLASS(CALayer, Object)
public:
    CALayer() = default;
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }

    CGRect frame() const;
    void setFrame(const CGRect& frame);
    CGRect bounds() const;
    void setBounds(const CGRect& bounds);

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width) { borderWidth_ = width; }
    std::shared_ptr<UIColor> borderColor() const { return borderColor_; }
    void setBorderColor(const std::shared_ptr<UIColor>& color) { borderColor_ = color; }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::shared_ptr<UIColor>& color) { backgroundColor_ = color; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    std::shared_ptr<UIColor> shadowColor() const { return shadowColor_; }
    void setShadowColor(const std::shared_ptr<UIColor>& color) { shadowColor_ = color; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset) { shadowOffset_ = offset; }

    const std::string& minificationFilter() const { return minificationFilter_; }
    void setMinificationFilter(std::string filter) { minificationFilter_ = std::move(filter); }
    const std::string& magnificationFilter() const { return magnificationFilter_; }
    void setMagnificationFilter(std::string filter) { magnificationFilter_ = std::move(filter); }
    // The layer's contents (an image, for layers that show one).
    std::shared_ptr<Object> contents() const { return contents_; }
    void setContents(const std::shared_ptr<Object>& contents) { contents_ = contents; }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void insertSublayer(const std::shared_ptr<CALayer>& layer, size_t index);
    void removeFromSuperlayer();
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    // The view this layer backs, if any.
    std::shared_ptr<UIView> delegateView() const { return view_.lock(); }

    // Ends the view animations running on the layer's view (the repeating ones); their
    // completions then run with finished = false.
    void removeAllAnimations();

private:
    friend class UIView;

    WeakRef<UIView> view_;
    WeakRef<CALayer> superlayer_;
    CGRect frame_;
    CGFloat cornerRadius_ = 0;
    CGFloat borderWidth_ = 0;
    std::shared_ptr<UIColor> borderColor_;
    std::shared_ptr<UIColor> backgroundColor_;
    bool masksToBounds_ = false;
    bool hidden_ = false;
    float opacity_ = 1;
    std::shared_ptr<UIColor> shadowColor_;
    float shadowOpacity_ = 0;
    CGFloat shadowRadius_ = 3;
    CGSize shadowOffset_{0, -3};
    std::string minificationFilter_ = kCAFilterLinear;
    std::string magnificationFilter_ = kCAFilterLinear;
    std::shared_ptr<Object> contents_;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
};

}  // namespace ovp
