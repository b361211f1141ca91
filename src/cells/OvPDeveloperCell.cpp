// The tall developer row (see the header).
#include "src/cells/OvPDeveloperCell.h"

#include "platform/foundation/loop/DispatchQueue.h"
#include "platform/foundation/net/UrlSession.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/NSLayoutConstraint.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "src/cells/OvPBrandGlyphs.h"
#include "src/cells/OvPDeveloperLinks.h"
#include "src/services/OvPRemoteImageLoader.h"
#include "src/util/OvPAttributedText.h"

namespace ovp {
namespace {

// Builds a tall row from specifier properties: an avatar view and a three-line label added as
// subviews, plus a brand mark as accessory. initWithStyle copies the properties into fields and
// then runs the setup steps; setupConstraints comes last because it ties down the views that
// setupAvatar and setupLabel create. setupForType fills avatarURL_, from which
// loadImageCellForSpecifier can fetch a picture in the background. setTintColor runs setupLabel
// again, so that step has to work both before and after the label exists. textProperty accepts
// text or a number and treats other values as absent.
std::optional<std::string> textProperty(const PSSpecifier& specifier, std::string_view key) {
    const Value value = specifier.propertyForKey(key);
    if (const std::string* text = value.asString()) return *text;
    if (value.isNumber()) return value.stringValue();
    return std::nullopt;
}

// The local static is made on the first call and lives until the process ends, so the rows of this
// class share one cache. The unnamed namespace keeps it apart from a function of the same name
// elsewhere.
OvPBrandGlyphs::Cache& glyphs() {
    static OvPBrandGlyphs::Cache cache;
    return cache;
}

}  // namespace

OVP_DEFINE_CLASS(OvPDeveloperCell) {
    using Self = OvPDeveloperCell;
    builder.method("setupForType", OVP_IMPL(setupForType))
        .method("setupAvatar", OVP_IMPL(setupAvatar))
        .method("setupLabel", OVP_IMPL(setupLabel))
        .method("setupAccessory", OVP_IMPL(setupAccessory))
        .method("setupConstraints", OVP_IMPL(setupConstraints))
        .method("loadImageCellForSpecifier:", OVP_IMPL(loadImageCellForSpecifier))
        .method("avatarURL", [](const Self& self) { return self.avatarURL() ? Value(*self.avatarURL()) : Value(); })
        .method("setAvatarURL:", [](Self& self, const Value& url) {
            // Anything but text clears the address.
            self.setAvatarURL(url.isString() ? std::optional<std::string>(*url.asString()) : std::nullopt);
        })
        .method("avatar", OVP_IMPL(avatar))
        .method("setAvatar:", OVP_IMPL(setAvatar))
        .method("tintColor", OVP_IMPL(tintColor))
        .method("setTintColor:", OVP_IMPL(setTintColor));
    builder.classMethod("twitterBrandingWithSize:", &Self::twitterBrandingWithSize)
        .classMethod("githubBrandingWithSize:", &Self::githubBrandingWithSize);
}

std::shared_ptr<UIView> OvPDeveloperCell::initWithStyle(UITableViewCellStyle style, const std::optional<std::string>&,
                                                        const std::shared_ptr<PSSpecifier>& specifier) {
    // The caller's reuse identifier is ignored; rows of this class are registered under
    // kOvPDevCellID.
    PSTableCell::initWithStyle(style, std::string(kOvPDevCellID), specifier);
    if (specifier) {
        // Missing lines become empty strings so that setupLabel can join them unchecked. The user
        // name stays optional, so its absence can still be told apart.
        primaryString_ = textProperty(*specifier, "devName").value_or(std::string());
        subString1_ = textProperty(*specifier, "devTitle").value_or(std::string());
        subString2_ = textProperty(*specifier, "devSubtitle").value_or(std::string());
        username_ = textProperty(*specifier, "username");
        urlType_ = static_cast<int32_t>(specifier->propertyForKey("provider").intValue());
        // Has to come before the setup steps, because setupForType and setupAvatar read the row
        // through specifier().
        setSpecifier(specifier);
    }
    setupForType();
    setupAvatar();
    setupLabel();
    setupAccessory();
    setupConstraints();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void OvPDeveloperCell::setupForType() {
    auto row = specifier();
    // Without a specifier the address is cleared, and loadImageCellForSpecifier then does nothing.
    avatarURL_ = row ? OvPDeveloperLinks::setupForType(*row, urlType_, username_) : std::nullopt;
}

void OvPDeveloperCell::setupAvatar() {
    std::shared_ptr<UIImage> placeholder;
    if (auto row = specifier()) {
        auto name = textProperty(*row, "imageName");
        // The name stands in a file name: one that would leave the folder shows nothing.
        if (name && OvPDeveloperLinks::isSafeFileNamePart(*name)) {
            // Built by pieces: an in-place replace made GCC's optimiser warn of overlapping copies.
            const std::string_view format = kImageFolderFormat;
            // Splits the path format at its marker and skips the marker's two characters: an
            // imageName of "sam" gives "/Library/PreferenceBundles/Vorlune.bundle/sam.png". The
            // constant must keep the marker, since the result of the search is used directly.
            const size_t at = format.find("%@");
            std::string path(format.substr(0, at));
            path.append(*name);
            path.append(format.substr(at + 2));
            placeholder = UIImage::imageWithContentsOfDeviceFile(path);
        }
    }
    // Later calls keep the existing view and change its picture only when a placeholder was
    // loaded, so a picture already shown is not blanked.
    if (!avatar_) {
        avatar_ = std::make_shared<UIImageView>();
        avatar_->initWithImage(placeholder ? placeholder : std::make_shared<UIImage>());
        // Otherwise the view's automatic constraints would conflict with those from
        // setupConstraints.
        avatar_->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Half of the 60-point width set in setupConstraints. The avatar is a full circle when its
        // height is 60 too, which the 10.5-point margins give in a row 81 points high.
        avatar_->layer()->setCornerRadius(30);
        avatar_->setClipsToBounds(true);
        addSubview(avatar_);
    } else if (placeholder) {
        avatar_->setImage(placeholder);
    }
}

void OvPDeveloperCell::setupLabel() {
    // Both line breaks stay even when a line is empty, so the lines keep their places: "Ann", ""
    // and "Dev" give "Ann", a blank line and "Dev".
    const std::string joined = primaryString_ + "\n" + subString1_ + "\n" + subString2_;
    auto text = std::make_shared<NSMutableAttributedString>(joined);
    OvPAttributedText::styleFirstOccurrence(*text, primaryString_,
                                            Dictionary{{NSFontAttributeName, Value(UIFont::systemFontOfSize(17))}});
    OvPAttributedText::styleFirstOccurrence(*text, subString1_,
                                            Dictionary{{NSFontAttributeName, Value(UIFont::systemFontOfSize(14))}});
    OvPAttributedText::styleFirstOccurrence(*text, subString2_,
                                            Dictionary{{NSFontAttributeName, Value(UIFont::systemFontOfSize(14))}});
    // Without a tint no colour attribute is set, and the label's own text colour applies.
    if (tintColor_) {
        OvPAttributedText::styleFirstOccurrence(*text, primaryString_,
                                                Dictionary{{NSForegroundColorAttributeName, Value(tintColor_)}});
        // Attributed strings count in UTF-16 units, not bytes: "Zoë" is 3 units but 4 bytes in
        // UTF-8. A byte count would start the paler colour too late.
        OvPAttributedText::styleToEnd(
            *text, NSAttributedString::utf16Length(primaryString_),
            Dictionary{{NSForegroundColorAttributeName, Value(tintColor_->colorWithAlphaComponent(0.75))}});
    }
    // Made on the first call only; a tint change replaces just the text, so the constraints on the
    // label stay valid.
    if (!label_) {
        label_ = std::make_shared<UILabel>();
        label_->init();
        label_->setNumberOfLines(0);
        label_->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(label_);
    }
    label_->setAttributedText(std::static_pointer_cast<NSAttributedString>(text->copy()));
}

void OvPDeveloperCell::setupAccessory() {
    std::shared_ptr<UIImage> glyph;
    // For other providers the glyph stays null, and the accessory is whatever brandAccessory makes
    // of that.
    if (urlType_ == OvPDeveloperLinks::kGitHub) glyph = githubBrandingWithSize({16, 16});
    if (urlType_ == OvPDeveloperLinks::kTwitter) glyph = twitterBrandingWithSize({16, 16});
    setAccessoryView(OvPDeveloperLinks::brandAccessory(glyph));
}

void OvPDeveloperCell::setupConstraints() {
    auto self = std::static_pointer_cast<UIView>(shared_from_this());
    // These keys must match the names in brackets in the format strings below.
    const Dictionary views{{"_avatar", Value(avatar_)}, {"_label", Value(label_)}};
    // The avatar spans 16 to 76 points from the left edge; the label starts at 84, which leaves a
    // gap of 8.
    addConstraint(NSLayoutConstraint::constraintWithItem(avatar_, NSLayoutAttribute::Left, NSLayoutRelation::Equal,
                                                         self, NSLayoutAttribute::Left, 1.0, 16));
    for (const char* format : {"V:|-10.5-[_avatar]-10.5-|", "H:[_avatar(==60)]", "H:|-84-[_label]-8-|",
                               "V:|-8-[_label]-8-|"}) {
        addConstraints(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, Dictionary{}, views));
    }
}

void OvPDeveloperCell::loadImageCellForSpecifier(const std::shared_ptr<PSSpecifier>&) {
    // A missing, unparsable or non-web address ends the call quietly, and the current picture
    // stays.
    if (!avatarURL_) return;
    auto url = Url::URLWithString(*avatarURL_);
    if (!url || !url->isWebURL()) return;
    // A slow download does not keep the avatar view alive; if the view is gone when the picture
    // arrives, the picture is dropped.
    WeakRef<UIImageView> view = avatar_;
    DispatchQueue::global(QueuePriority::Default).async([url = *url, view] {
        auto task = UrlSession::sharedSession()->dataTaskWithURL(
            url, [view](std::optional<Bytes> data, std::optional<HttpUrlResponse>, std::optional<Error> error) {
                // An error, an empty reply or data that yields no picture leaves the current one
                // in place.
                if (error || !data) return;
                auto image = OvPRemoteImageLoader::pictureFromReply(*data);
                if (!image) return;
                // Views may be touched only on the main thread, so the finished picture is handed
                // over to it.
                DispatchQueue::main().async([view, image] {
                    if (auto avatar = view.lock()) avatar->setImage(image);
                });
            });
        // A data task is created suspended and sends nothing until resumed.
        task->resume();
    });
}

std::shared_ptr<UIImage> OvPDeveloperCell::twitterBrandingWithSize(CGSize size) { return glyphs().twitter(size); }

std::shared_ptr<UIImage> OvPDeveloperCell::githubBrandingWithSize(CGSize size) { return glyphs().github(size); }

void OvPDeveloperCell::setTintColor(const std::shared_ptr<UIColor>& color) {
    tintColor_ = color;
    // The colours are part of the attributed text, so the text has to be built again to show a new
    // tint.
    setupLabel();
}

}  // namespace ovp
