// UIScreen: the device's main screen: its bounds in points, its scale and its traits. The
// host sets them (an iPhone X by default: 375 x 812 points at scale 3, force touch
// available); changing the traits tells every controller shown in a window
// (traitCollectionDidChange:).
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UITraitCollection;

class UIScreen : public Object {
    OVP_CLASS(UIScreen, Object)
public:
    UIScreen();

    static std::shared_ptr<UIScreen> mainScreen();
    // Back to the default screen (UIHost::reset).
    static void resetMainScreen();

    CGRect bounds() const { return bounds_; }
    void setBounds(const CGRect& bounds) { bounds_ = bounds; }
    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale) { scale_ = scale; }
    CGFloat nativeScale() const { return scale_; }

    std::shared_ptr<UITraitCollection> traitCollection() const { return traits_; }
    void setTraitCollection(const std::shared_ptr<UITraitCollection>& traits);

private:
    CGRect bounds_{0, 0, 375, 812};
    CGFloat scale_ = 3;
    std::shared_ptr<UITraitCollection> traits_;
};

}  // namespace ovp
