// OvPDeveloperCellModern: the standard-height credits row. Title and detail are the row's own
// (label, sublabel, as for any row); the avatar is shown rounded in the cell's image view at
// `imageSize` points (default: the row height less 16), and the brand mark sits at the right
// edge. `provider` is a name here ("github", "twitter", any case; anything else is GitHub).
// The row's `url` gets the profile address; the page's decoration supplies the avatar
// through setImage:, and fixImage re-rounds it when the row's height changed.
//
// An `imageSize` of zero or less shows the picture as it is (no rounding to an empty size).
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/cells/PSTableCell.h"

namespace ovp {

class UIColor;
class UIImage;

class OvPDeveloperCellModern : public PSTableCell {
    OVP_CLASS(OvPDeveloperCellModern, PSTableCell)
public:
    static constexpr const char* kReuseIdentifier = "OvPDeveloperCellModern";

    OvPDeveloperCellModern() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;

    void setupForType();
    void setupAccessory();
    static std::shared_ptr<UIImage> twitterBrandingWithSize(CGSize size);
    static std::shared_ptr<UIImage> githubBrandingWithSize(CGSize size);

    double imageSize() const;
    // Keeps the picture and shows it rounded to imageSize.
    void setImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> image() const { return image_; }
    void fixImage();

    int64_t urlType() const { return urlType_; }
    const std::optional<std::string>& username() const { return username_; }
    const std::optional<std::string>& avatarURL() const { return avatarURL_; }
    void setAvatarURL(const std::optional<std::string>& url) { avatarURL_ = url; }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(const std::shared_ptr<UIColor>& color) override { tintColor_ = color; }

    // The picture as a circle of the side (the image helpers' rounding).
    static std::shared_ptr<UIImage> roundedImage(const std::shared_ptr<UIImage>& image, double side);

private:
    int64_t urlType_ = 0;
    std::optional<std::string> username_;
    std::shared_ptr<UIImage> image_;
    std::optional<std::string> avatarURL_;
    std::shared_ptr<UIColor> tintColor_;
};

}  // namespace ovp
