// OvPGradientPreviewController: a gradient row as a preview page: its colours top to bottom
// (red to black when the gradient string does not read). Quick actions open the colour editor,
// copy the gradient string, set it from a gradient string on the pasteboard, or reset the row.
// Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/drawing/CAGradientLayer.h"
#include "platform/ui/drawing/UIColor.h"

namespace ovp {

class OvPGradientPreviewController : public PSViewController {
    OVP_CLASS(OvPGradientPreviewController, PSViewController)
public:
    OvPGradientPreviewController() = default;

    // The gradient of the row's cell object (its previewColors), if it has one.
    static std::shared_ptr<OvPGradientPreviewController> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    static std::shared_ptr<OvPGradientPreviewController> initWithString(const std::optional<std::string>& gradient);
    void viewDidLayoutSubviews() override;
    void launchColorPicker();
    void setFromClipboard();
    Value previewActionItems();

    const std::optional<std::string>& colorString() const { return colorString_; }
    const std::vector<std::shared_ptr<UIColor>>& colors() const { return colors_; }
    std::shared_ptr<CAGradientLayer> gradient() const { return gradient_; }

private:
    std::optional<std::string> colorString_;
    std::vector<std::shared_ptr<UIColor>> colors_;
    std::shared_ptr<CAGradientLayer> gradient_;
};

}  // namespace ovp
