// OvPImageCell2: a full-row picture from a picture object the bundle's code put in the row's
// `cellImage`, else the file its `imagePath` names; the row is as tall as the picture (44
// without one).
//
// Thread: main queue only.
#pragma once

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"

namespace ovp {

class OvPImageCell2 : public PSTableCell {
    OVP_CLASS(OvPImageCell2, PSTableCell)
public:
    static constexpr double kHeightWithoutPicture = 44;

    OvPImageCell2() = default;

    using PSTableCell::initWithStyle;
    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    std::shared_ptr<UIView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    void refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
    void setImage(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIImage> image() const { return image_; }
    std::shared_ptr<UIImageView> pictureView() const { return pictureView_; }
    double preferredHeightForWidth(double width) const;

private:
    static std::shared_ptr<UIImage> pictureOf(const std::shared_ptr<PSSpecifier>& specifier);

    std::shared_ptr<UIImageView> pictureView_;
    std::shared_ptr<UIImage> image_;
};

}  // namespace ovp
