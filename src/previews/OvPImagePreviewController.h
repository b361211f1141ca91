// OvPImagePreviewController: a picture row as a preview page: the picture in an interactive
// image view (pinch, turn, drag) on a dark background. Quick actions copy the picture or delete
// it, or pick a new one. Only the row's own picture file (a regular file named like the row's
// `storePath`, any extension) is ever offered for deletion: the path may come from a restored
// backup; any other path offers "Pick New Image" instead. Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/drawing/UIImage.h"
#include "src/views/OvPInteractiveImageView.h"

namespace ovp {

class OvPImagePreviewController : public PSViewController {
    OVP_CLASS(OvPImagePreviewController, PSViewController)
public:
    static constexpr CGFloat kSideInset = 20;

    OvPImagePreviewController() = default;

    // The row's value (its getter), else its storePath.
    static std::shared_ptr<OvPImagePreviewController> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    static std::shared_ptr<OvPImagePreviewController> initWithPath(const std::optional<std::string>& path);
    static std::shared_ptr<OvPImagePreviewController> initWithImage(const std::shared_ptr<UIImage>& image);
    void loadImageViewWithImage(const std::shared_ptr<UIImage>& image);
    void layoutSubviews();
    Value previewActionItems();

    const std::optional<std::string>& path() const { return path_; }
    std::shared_ptr<UIImage> image() const { return image_; }
    std::shared_ptr<OvPInteractiveImageView> interactiveView() const { return interactiveView_; }
    // Whether "Delete Image" is offered for this page's path.
    bool canDeleteImage() const;

private:
    std::optional<std::string> path_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<OvPInteractiveImageView> interactiveView_;
};

}  // namespace ovp
