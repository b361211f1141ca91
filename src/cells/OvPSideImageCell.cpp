// OvPSideImageCell: the picture as the row's accessory (see the header).
#include "src/cells/OvPSideImageCell.h"

namespace ovp {

// Puts the row's picture at the right edge as the accessory and leaves the title visible. Creation
// reuses loadPicture from the base class, and the size is worked out again on each layout pass
// from the row's `height` and the picture's proportions.
OVP_DEFINE_CLASS(OvPSideImageCell) {
    builder.method("applyAccessoryBounds", OVP_IMPL(applyAccessoryBounds));
}

std::shared_ptr<UIView> OvPSideImageCell::initWithStyle(UITableViewCellStyle style,
                                                        const std::optional<std::string>& reuseIdentifier,
                                                        const std::shared_ptr<PSSpecifier>& specifier) {
    // Set without looking at `static` or an action of the row's own.
    if (specifier) specifier->setAction("choosePhotoFromLibraryWithSpecifier:");
    // The picture rows' shared creation, without the full-row placement.
    auto view = PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    loadPicture(specifier);
    fullImageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    setAccessoryView(fullImageView_);
    refreshCellContentsWithSpecifier(specifier);
    // Has to follow setAccessoryView, since it resizes whatever accessory is installed.
    applyAccessoryBounds();
    imageView()->setHidden(true);
    return view;
}

void OvPSideImageCell::layoutSubviews() {
    // Sized first, so the base layout works with the current bounds.
    applyAccessoryBounds();
    OvPImageCell::layoutSubviews();
}

void OvPSideImageCell::applyAccessoryBounds() {
    if (!image_ && !animatedImage_) return;
    auto view = accessoryView();
    if (!view) return;
    const CGSize size = animatedImage_ ? animatedImage_->size() : image_->size();
    if (size.height <= 0) return;  // a picture of no height has no proportions
    auto row = specifier();
    const double height = row ? row->propertyForKey("height").doubleValue() : 0;
    // With a `height` of 80, a 300 by 200 picture becomes 80 * 300 / 200 = 120 wide.
    view->setBounds(CGRect{{0, 0}, {height * size.width / size.height, height}});
}

}  // namespace ovp
