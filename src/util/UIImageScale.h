// UIImage(Scale): new images made from an image, drawn with the platform's image contexts on
// transparent canvases at the main screen's scale: padded with margins (negative margins crop
// that side) or squeezed into a circle of a given side (developer avatars). A canvas whose
// size is not positive or not a number gives no image.
//
// Also methods of the runtime class "UIImage" ("imageWithInsets:", "roundedImageWithSize:") and
// its class methods ("imageWithInsets:image:", "roundedRectImageFromImage:size:").
// Thread: any (each call draws into a canvas of its own).
#pragma once

#include <memory>

#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

class UIImageScale {
public:
    // The rectangle's numbers are the margins: x left, y top, width right, height bottom.
    static std::shared_ptr<UIImage> imageWithInsets(const std::shared_ptr<UIImage>& image, const CGRect& insets);
    static std::shared_ptr<UIImage> roundedRectImageFromImage(const std::shared_ptr<UIImage>& image, double side);
};

}  // namespace ovp
