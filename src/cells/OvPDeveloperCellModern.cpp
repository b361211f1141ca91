// The standard-height developer row (see the header).
#include "src/cells/OvPDeveloperCellModern.h"

#include <cmath>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"
#include "src/cells/OvPBrandGlyphs.h"
#include "src/cells/OvPDeveloperLinks.h"
#include "src/util/UIImageScale.h"

namespace ovp {
namespace {

// Shows the avatar in the cell's own image view as a rounded copy and keeps the original in
// image_. initWithStyle reads the user name and provider, after which setupForType derives the
// avatar address and setupAccessory the brand mark. setImage stores the original and shows a copy
// rounded to imageSize(); fixImage makes a new copy when the view's height no longer matches that
// size. The cache behind glyphs() is shared by the rows of this class.
OvPBrandGlyphs::Cache& glyphs() {
    static OvPBrandGlyphs::Cache cache;
    return cache;
}

}  // namespace

OVP_DEFINE_CLASS(OvPDeveloperCellModern) {
    using Self = OvPDeveloperCellModern;
    builder.method("setupForType", OVP_IMPL(setupForType))
        .method("setupAccessory", OVP_IMPL(setupAccessory))
        .method("imageSize", OVP_IMPL(imageSize))
        .method("setImage:", OVP_IMPL(setImage))
        .method("fixImage", OVP_IMPL(fixImage))
        .method("avatarURL", [](const Self& self) { return self.avatarURL() ? Value(*self.avatarURL()) : Value(); })
        .method("setAvatarURL:", [](Self& self, const Value& url) {
            self.setAvatarURL(url.isString() ? std::optional<std::string>(*url.asString()) : std::nullopt);
        })
        .method("tintColor", OVP_IMPL(tintColor))
        .method("setTintColor:", OVP_IMPL(setTintColor));
    builder.classMethod("twitterBrandingWithSize:", &Self::twitterBrandingWithSize)
        .classMethod("githubBrandingWithSize:", &Self::githubBrandingWithSize);
}

std::shared_ptr<UIView> OvPDeveloperCellModern::initWithStyle(UITableViewCellStyle style,
                                                              const std::optional<std::string>&,
                                                              const std::shared_ptr<PSSpecifier>& specifier) {
    // The caller's reuse identifier is ignored in favour of the class's own.
    PSTableCell::initWithStyle(style, std::string(kReuseIdentifier), specifier);
    if (specifier) {
        setSpecifier(specifier);
        const Value username = specifier->propertyForKey("username");
        // A number is accepted as a user name and turned into text; values of other kinds count as
        // no name.
        username_ = username.isString() || username.isNumber() ? std::optional<std::string>(username.stringValue())
                                                                : std::nullopt;
        const Value provider = specifier->propertyForKey("provider");
        // The provider is expected as text here; a number is passed on as if it were missing.
        urlType_ = urlTypeForString(provider.isString() ? std::optional<std::string>(*provider.asString()) : std::nullopt);
    }
    setupForType();
    setupAccessory();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void OvPDeveloperCellModern::setupForType() {
    auto row = specifier();
    // With no specifier there is no address either.
    avatarURL_ = row ? OvPDeveloperLinks::setupForType(*row, urlType_, username_) : std::nullopt;
}

void OvPDeveloperCellModern::setupAccessory() {
    std::shared_ptr<UIImage> glyph;
    if (urlType_ == OvPDeveloperLinks::kGitHub) glyph = githubBrandingWithSize({16, 16});
    if (urlType_ == OvPDeveloperLinks::kTwitter) glyph = twitterBrandingWithSize({16, 16});
    setAccessoryView(OvPDeveloperLinks::brandAccessory(glyph));
}

std::shared_ptr<UIImage> OvPDeveloperCellModern::twitterBrandingWithSize(CGSize size) { return glyphs().twitter(size); }

std::shared_ptr<UIImage> OvPDeveloperCellModern::githubBrandingWithSize(CGSize size) { return glyphs().github(size); }

double OvPDeveloperCellModern::imageSize() const {
    if (auto row = specifier()) {
        const Value size = row->propertyForKey("imageSize");
        // Only an absent value falls through to the row height. An explicit 0 is returned as it
        // is, and roundedImage then leaves the picture unrounded.
        if (!size.isNull()) return size.floatValue();
    }
    // Leaves 8 points above and below: a 44-point row gives 28.
    return bounds().height() - 16;
}

// The test is written as !(side > 0) because that also holds for not-a-number, where side <= 0
// would be false; isfinite stops infinity. If rounding yields nothing, the original is returned,
// so a given picture is not lost.
std::shared_ptr<UIImage> OvPDeveloperCellModern::roundedImage(const std::shared_ptr<UIImage>& image, double side) {
    // No side to round to (zero, negative, not a number): the picture is shown as it is.
    if (!image || !(side > 0) || !std::isfinite(side)) return image;
    auto rounded = UIImageScale::roundedRectImageFromImage(image, side);
    return rounded ? rounded : image;
}

void OvPDeveloperCellModern::setImage(const std::shared_ptr<UIImage>& image) {
    // The unrounded picture is kept so that fixImage can scale from it again, not from an already
    // reduced copy.
    image_ = image;
    if (auto view = imageView()) view->setImage(roundedImage(image, imageSize()));
}

void OvPDeveloperCellModern::fixImage() {
    auto view = imageView();
    if (!image_ || !view) return;
    const double side = imageSize();
    // Once the frame has been set to a positive side, further calls stop here until the wanted
    // size changes.
    if (view->bounds().height() == side) return;
    view->setImage(roundedImage(image_, side));
    // The origin stays and only the size changes. A side that is negative or not a number becomes
    // 0: a 10-point row without imageSize gives -6, and so an empty frame.
    view->setFrame({view->frame().origin.x, view->frame().origin.y, side > 0 ? side : 0, side > 0 ? side : 0});
    // Applies the new layout at once instead of waiting for the next pass.
    view->layoutIfNeeded();
}

}  // namespace ovp
