// UITraitCollection: the traits of the screen a controller shows on (force touch, idiom,
// scale, size classes). The host sets the screen's traits (UIScreen::setTraitCollection);
// controllers read them and hear of changes through traitCollectionDidChange:.
#pragma once

#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

// Describes a screen's traits as plain values with defaults, a getter and a setter each. The
// setters only store: they notify no controller and do not touch the screen, which happens when
// the collection is given to UIScreen::setTraitCollection.
enum class UIForceTouchCapability : int64_t { Unknown = 0, Unavailable = 1, Available = 2 };
// Zero means Phone here, while in the other two enumerations zero is the undetermined value.
enum class UIUserInterfaceIdiom : int64_t { Unspecified = -1, Phone = 0, Pad = 1 };
enum class UIUserInterfaceSizeClass : int64_t { Unspecified = 0, Compact = 1, Regular = 2 };

class UITraitCollection : public Object {
    OVP_CLASS(UITraitCollection, Object)
public:
    UITraitCollection() = default;
    UITraitCollection(const UITraitCollection& other) = default;

    UIForceTouchCapability forceTouchCapability() const { return forceTouchCapability_; }
    void setForceTouchCapability(UIForceTouchCapability capability) { forceTouchCapability_ = capability; }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }
    CGFloat displayScale() const { return displayScale_; }
    // UIScreen takes the scale over when it receives the collection, so a later change here leaves
    // the screen's own scale as it was.
    void setDisplayScale(CGFloat scale) { displayScale_ = scale; }
    UIUserInterfaceSizeClass horizontalSizeClass() const { return horizontal_; }
    void setHorizontalSizeClass(UIUserInterfaceSizeClass sizeClass) { horizontal_ = sizeClass; }
    UIUserInterfaceSizeClass verticalSizeClass() const { return vertical_; }
    void setVerticalSizeClass(UIUserInterfaceSizeClass sizeClass) { vertical_ = sizeClass; }

    // Gives an independent object with the same values. Changing a copy and handing that to the
    // screen keeps the earlier object intact for controllers that compare old and new.
    std::shared_ptr<Object> copy() const override { return std::make_shared<UITraitCollection>(*this); }

private:
    UIForceTouchCapability forceTouchCapability_ = UIForceTouchCapability::Available;
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
    // Equals UIScreen's initial scale, which its constructor does not derive from the traits, so
    // the two defaults must change together.
    CGFloat displayScale_ = 3;
    UIUserInterfaceSizeClass horizontal_ = UIUserInterfaceSizeClass::Compact;
    UIUserInterfaceSizeClass vertical_ = UIUserInterfaceSizeClass::Regular;
};

}  // namespace ovp
