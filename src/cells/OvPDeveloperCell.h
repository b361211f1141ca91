// OvPDeveloperCell: the tall credits row: a round avatar on the left, three lines in one label
// (name in 17 points, role and subtitle in 14, the name in the page tint and the rest in the
// tint at 75% when there is one), and the account's brand mark at the right edge. The row
// reads `devName`, `devTitle`, `devSubtitle`, `username`, `provider` (a number: 0 GitHub,
// 1 Twitter, else the fallback services) and `imageName` (a picture in the shared bundle
// folder shown until the downloaded avatar arrives), and writes the profile address into its
// `url` (absent without a user name). The page's decoration fills the avatar from the cache
// or the network.
//
// Missing or empty lines are empty text and get no styling of their own.
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/cells/PSTableCell.h"

namespace ovp {

class UIColor;
class UIImage;
class UIImageView;
class UILabel;

class OvPDeveloperCell : public PSTableCell {
    OVP_CLASS(OvPDeveloperCell, PSTableCell)
public:
    // Where `imageName` pictures are read from (a device path format).
    static constexpr const char* kImageFolderFormat = "/Library/PreferenceBundles/Vorlune.bundle/%@.png";

    OvPDeveloperCell() = default;

    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    using PSTableCell::initWithStyle;

    void setupForType();
    void setupAvatar();
    void setupLabel();
    void setupAccessory();
    void setupConstraints();
    // Downloads avatarURL without the cache and shows it (kept for bundles; the library
    // itself uses the page's cached loading).
    void loadImageCellForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    static std::shared_ptr<UIImage> twitterBrandingWithSize(CGSize size);
    static std::shared_ptr<UIImage> githubBrandingWithSize(CGSize size);

    int32_t urlType() const { return urlType_; }
    const std::optional<std::string>& username() const { return username_; }
    const std::optional<std::string>& avatarURL() const { return avatarURL_; }
    void setAvatarURL(const std::optional<std::string>& url) { avatarURL_ = url; }
    std::shared_ptr<UIImageView> avatar() const { return avatar_; }
    void setAvatar(const std::shared_ptr<UIImageView>& avatar) { avatar_ = avatar; }
    std::shared_ptr<UILabel> label() const { return label_; }
    std::shared_ptr<UIColor> tintColor() const { return tintColor_; }
    void setTintColor(const std::shared_ptr<UIColor>& color) override;

    // The three lines as shown (missing ones empty).
    const std::string& primaryString() const { return primaryString_; }
    const std::string& subString1() const { return subString1_; }
    const std::string& subString2() const { return subString2_; }

private:
    int32_t urlType_ = 0;
    std::shared_ptr<UILabel> label_;
    std::optional<std::string> username_;
    std::string primaryString_;
    std::string subString1_;
    std::string subString2_;
    std::optional<std::string> avatarURL_;
    std::shared_ptr<UIImageView> avatar_;
    std::shared_ptr<UIColor> tintColor_;
};

}  // namespace ovp
