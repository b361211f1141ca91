// OvPImageCell: the full-row picture and its tap action (see the header).
#include "src/cells/OvPImageCell.h"

#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

// Builds a row that is one picture filling the cell. initWithStyle settles the tap action, lets
// the platform create the cell, then has loadPicture find the file, decide its kind and make the
// image view, which is placed over the content while the platform's own labels and icon are
// hidden. The path, the kind flags and the images are kept as fields that the derived side-picture
// row also uses.
OVP_DEFINE_CLASS(OvPImageCell) {
    // The setters for path and video change the stored field alone; the view goes on showing what
    // loadPicture gave it.
    builder.method("initWithSpecifier:", OVP_IMPL(initWithSpecifier))
        .method("imagePathForSpecifier:", OVP_IMPL(imagePathForSpecifier))
        .method("preferredHeightForWidth:", OVP_IMPL(preferredHeightForWidth))
        .method("path", OVP_IMPL(path))
        .method("setPath:", [](OvPImageCell& self, const Value& path) { self.setPath(path.stringValue()); })
        .method("video", OVP_IMPL(video))
        .method("setVideo:", OVP_IMPL(setVideo));
    builder.classMethod("getPlaceholderImageFromVideo:", [](const Value& path) {
        return OvPImageCellMedia::getPlaceholderImageFromVideo(path.stringValue());
    });
}

namespace {

constexpr const char* kPickAction = "choosePhotoFromLibraryWithSpecifier:";

// The tap: pick a picture unless static; the row's own action instead when the target has it.
void installTapAction(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    // An empty choice means setAction is not called, so a static row gets no picker here.
    std::string choice = specifier->propertyForKey("static").boolValue() ? "" : kPickAction;
    const Value action = specifier->propertyForKey("action");
    if (const std::string* named = action.asString()) {
        auto target = specifier->target();
        // A named action outranks both `static` and the picker. If the target does not answer it,
        // the choice is empty, and the picker is not put in its place.
        choice = target && target->respondsToSelector(*named) ? *named : "";
    }
    if (!choice.empty()) specifier->setAction(choice);
}

}  // namespace

void OvPImageCell::loadPicture(const std::shared_ptr<PSSpecifier>& specifier) {
    path_ = OvPImageCellMedia::imagePathForSpecifier(specifier);
    const auto kind = OvPImageCellMedia::kindOfPath(path_);
    animated_ = kind == OvPImageCellMedia::Kind::Animated;
    video_ = kind == OvPImageCellMedia::Kind::Video;
    // Loaded for a GIF too, so a paused one has a still picture to show.
    image_ = OvPImageCellMedia::stillImageAtPath(path_, kind);
    // Presence alone pauses, whatever the value says.
    if (animated_ && specifier && !specifier->propertyForKey("pausePreview").isNull()) animated_ = false;
    // The view starts with an empty frame; the caller places it, over the content here or as the
    // accessory in the side-picture row.
    fullImageView_ = std::make_shared<UIImageView>();
    fullImageView_->initWithFrame({});
    if (animated_) {
        animatedImage_ = OvPImageCellMedia::animatedImageAtPath(path_);
        fullImageView_->setAnimatedImage(animatedImage_);
    } else {
        fullImageView_->setImage(image_);
    }
    if (specifier) {
        std::shared_ptr<UIImage> shown = animated_ ? animatedImage_ : image_;
        // Without a picture an empty value is written, so `icon` does not keep an earlier one.
        specifier->setProperty(shown ? Value(std::shared_ptr<Object>(shown)) : Value(), "icon");
    }
    fullImageView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    fullImageView_->layer()->setMinificationFilter(kCAFilterTrilinear);
}

std::shared_ptr<UIView> OvPImageCell::initWithStyle(UITableViewCellStyle style,
                                                    const std::optional<std::string>& reuseIdentifier,
                                                    const std::shared_ptr<PSSpecifier>& specifier) {
    // Done before the platform's creation, so that code already finds the action on the row.
    installTapAction(specifier);
    auto view = PSTableCell::initWithStyle(style, reuseIdentifier, specifier);
    loadPicture(specifier);
    fullImageView_->setFrame(bounds());
    const Value mode = specifier ? specifier->propertyForKey("contentMode") : Value();
    // The comparison is exact, so "Fill" shows the whole picture.
    fullImageView_->setContentMode(mode == Value("fill") ? UIViewContentMode::ScaleAspectFill
                                                         : UIViewContentMode::ScaleAspectFit);
    // Touches pass through to the cell, which handles the tap.
    fullImageView_->setUserInteractionEnabled(false);
    contentView()->addSubview(fullImageView_);
    imageView()->setHidden(true);
    textLabel()->setHidden(true);
    if (auto detail = detailTextLabel()) detail->setHidden(true);
    // Needed for "fill": a 300 by 300 picture in a 300 by 100 row is drawn 300 high, and the 100
    // points above and below must be cut off.
    setClipsToBounds(true);
    return view;
}

std::shared_ptr<UIView> OvPImageCell::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    return initWithStyle(UITableViewCellStyle::Default, std::nullopt, specifier);
}

// The width plays no part: the row's `height` property decides, and a cell without a row gives 0.
double OvPImageCell::preferredHeightForWidth(double) const {
    auto row = specifier();
    return row ? row->propertyForKey("height").doubleValue() : 0;
}

}  // namespace ovp
