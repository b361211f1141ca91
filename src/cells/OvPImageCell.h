// OvPImageCell: a row that is one picture: the picture the user picked for it (its stored
// value), else the file its `storePath` names, else the empty-album placeholder; animated GIFs
// play (a present `pausePreview` shows them still), videos show their frame at one second.
// `contentMode` "fill" crops to fill the row; anything else shows the whole picture. A tap
// picks a new picture unless the row is `static` or names its own `action` (used only when
// the target answers it). The row's `icon` becomes the picture shown.
//
// Thread: main queue only.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/ui/views/UIImageView.h"
#include "src/cells/OvPImageCellMedia.h"

namespace ovp {

class OvPImageCell : public PSTableCell {
    OVP_CLASS(OvPImageCell, PSTableCell)
public:
    OvPImageCell() = default;

    using PSTableCell::initWithStyle;
    std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier,
                                          const std::shared_ptr<PSSpecifier>& specifier) override;
    std::shared_ptr<UIView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    std::string imagePathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier) const {
        return OvPImageCellMedia::imagePathForSpecifier(specifier);
    }
    double preferredHeightForWidth(double width) const;

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    bool video() const { return video_; }
    void setVideo(bool video) { video_ = video; }
    bool animated() const { return animated_; }
    std::shared_ptr<UIImage> image() const { return image_; }
    std::shared_ptr<UIImage> animatedImage() const { return animatedImage_; }
    std::shared_ptr<UIImageView> fullImageView() const { return fullImageView_; }

protected:
    // The picture, its kind and the view, as both picture rows make them.
    void loadPicture(const std::shared_ptr<PSSpecifier>& specifier);

    std::string path_;
    bool animated_ = false;
    bool video_ = false;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> animatedImage_;
    std::shared_ptr<UIImageView> fullImageView_;
};

}  // namespace ovp
