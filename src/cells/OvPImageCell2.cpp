// OvPImageCell2: the picture object or file of the row, row-high (see the header).
#include "src/cells/OvPImageCell2.h"

#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

// Shows a picture object or a picture file across the whole row and derives the row's height from
// it. pictureOf picks the source, and setImage puts the result into both the field and the view.
// Creation and each later refresh go through that same path, so a refresh picks up changed row
// properties.
OVP_DEFINE_CLASS(OvPImageCell2) {
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("setImage:", OVP_IMPL(setImage))
        .method("image", OVP_IMPL(image))
        .method("preferredHeightForWidth:", OVP_IMPL(preferredHeightForWidth));
}

// `cellImage` wins when it holds a picture; otherwise `imagePath` is tried. A path that is empty
// or not text gives no picture.
std::shared_ptr<UIImage> OvPImageCell2::pictureOf(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return nullptr;
    if (auto given = specifier->propertyForKey("cellImage").objectAs<UIImage>()) return given;
    const Value path = specifier->propertyForKey("imagePath");
    if (const std::string* text = path.asString(); text && !text->empty()) {
        return UIImage::imageWithContentsOfDeviceFile(*text);
    }
    return nullptr;
}

std::shared_ptr<UIView> OvPImageCell2::initWithStyle(UITableViewCellStyle style,
                                                     const std::optional<std::string>& reuseIdentifier,
                                                     const std::shared_ptr<PSSpecifier>& specifier) {
    // Made ahead of the platform's creation, so a refresh run from inside it already has a view to
    // fill.
    pictureView_ = std::make_shared<UIImageView>();
    pictureView_->initWithFrame({});
    auto view = PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    // Sets the field alone; the view receives its picture through setImage.
    image_ = pictureOf(specifier);
    pictureView_->setFrame(bounds());
    pictureView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    pictureView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    pictureView_->layer()->setMinificationFilter(kCAFilterTrilinear);
    pictureView_->setUserInteractionEnabled(false);
    contentView()->addSubview(pictureView_);
    imageView()->setHidden(true);
    textLabel()->setHidden(true);
    if (auto detail = detailTextLabel()) detail->setHidden(true);
    // Comes after the view is in place and makes sure it holds the row's picture.
    refreshCellContentsWithSpecifier(specifier);
    return view;
}

std::shared_ptr<UIView> OvPImageCell2::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return initWithStyle(UITableViewCellStyle::Default, std::nullopt, specifier);
}

void OvPImageCell2::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    PSTableCell::refreshCellContentsWithSpecifier(specifier);
    // The platform's creation refreshes before the picture view exists.
    if (pictureView_) setImage(pictureOf(specifier));
}

// The field is set even without a view, because preferredHeightForWidth measures it.
void OvPImageCell2::setImage(const std::shared_ptr<UIImage>& image) {
    image_ = image;
    if (pictureView_) pictureView_->setImage(image);
}

double OvPImageCell2::preferredHeightForWidth(double) const {
    // A 320 by 150 picture makes the row 150 high; no picture, or one of zero height, makes it 44.
    const double height = image_ ? image_->size().height : 0;
    return height > 0 ? height : kHeightWithoutPicture;
}

}  // namespace ovp
