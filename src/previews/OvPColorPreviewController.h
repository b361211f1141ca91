// OvPColorPreviewController: a colour row as a preview page: the colour fills the page with its
// hex, RGB and HSB figures written over it. Its quick actions open the colour editor, copy the
// colour's eight-digit hex (alpha first), set it from hex text on the pasteboard, or reset the
// row. Thread: main queue only.
#pragma once

#include <memory>
#include <string>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

class OvPColorPreviewController : public PSViewController {
    OVP_CLASS(OvPColorPreviewController, PSViewController)
public:
    OvPColorPreviewController() = default;

    // The colour of the row's cell object (its previewColor), if it has one.
    static std::shared_ptr<OvPColorPreviewController> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // White when no colour is given.
    static std::shared_ptr<OvPColorPreviewController> initWithColor(const std::shared_ptr<UIColor>& color);
    void launchColorPicker();
    void setFromClipboard();
    static std::string informationStringForColor(const std::shared_ptr<UIColor>& color);
    Value previewActionItems();

    std::shared_ptr<UIColor> color() const { return color_; }
    std::shared_ptr<UILabel> informationLabel() const { return label_; }

private:
    std::shared_ptr<UIColor> color_;
    std::shared_ptr<UILabel> label_;
};

}  // namespace ovp
