// PreviewPeekPages: see the header.
#include "tools/ovp/preview/PreviewPeekPages.h"

#include "platform/ui/controls/UITextView.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UILabel.h"
#include "src/previews/OvPBrowserPreviewController.h"
#include "src/previews/OvPColorPreviewController.h"
#include "src/previews/OvPGradientPreviewController.h"
#include "src/previews/OvPImagePreviewController.h"
#include "src/previews/OvPRowDescriptionViewController.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewScreen.h"

namespace ovp::preview {

using nlohmann::json;

// Turns a preview page into JSON in two steps: draws() is the type test, which
// PreviewPresented::kindOf() also uses to name the kind "preview", and describe() applies it as
// its guard before a chain of casts fills in that page's fields. The two lists of types must
// agree: a type added to draws() but given no branch in describe() would come out with its
// background and no "page".
bool PreviewPeekPages::draws(const UIViewController* controller) {
    return dynamic_cast<const OvPSpecifierDescriptionViewController*>(controller) ||
           dynamic_cast<const OvPBrowserPreviewController*>(controller) ||
           dynamic_cast<const OvPColorPreviewController*>(controller) ||
           dynamic_cast<const OvPGradientPreviewController*>(controller) ||
           dynamic_cast<const OvPImagePreviewController*>(controller);
}

json PreviewPeekPages::describe(const std::shared_ptr<UIViewController>& controller, PreviewImages& images) {
    if (!controller || !draws(controller.get())) return nullptr;
    json out;
    // This is view() and not viewIfLoaded(), so a page whose view has not been loaded yet loads it
    // here, before the branches below read its text view or label.
    auto view = controller->view();
    out["background"] = PreviewScreen::colorJson(view ? view->backgroundColor() : nullptr);
    if (auto help = std::dynamic_pointer_cast<OvPSpecifierDescriptionViewController>(controller)) {
        out["page"] = "description";
        auto text = help->descriptionTextView();
        out["text"] = text ? json(text->text()) : json(nullptr);
        out["textColor"] = text ? PreviewScreen::colorJson(text->textColor()) : json(nullptr);
    } else if (auto browser = std::dynamic_pointer_cast<OvPBrowserPreviewController>(controller)) {
        out["page"] = "browser";
        out["url"] = browser->url();
    } else if (auto colour = std::dynamic_pointer_cast<OvPColorPreviewController>(controller)) {
        out["page"] = "colour";
        out["color"] = PreviewScreen::colorJson(colour->color());
        auto label = colour->informationLabel();
        // Both the label and its text may be missing; either way the field is written as null.
        out["information"] = label && label->text() ? json(*label->text()) : json(nullptr);
        out["textColor"] = label ? PreviewScreen::colorJson(label->textColor()) : json(nullptr);
    } else if (auto gradient = std::dynamic_pointer_cast<OvPGradientPreviewController>(controller)) {
        out["page"] = "gradient";
        json colors = json::array();
        for (const auto& color : gradient->colors()) colors.push_back(PreviewScreen::colorJson(color));
        out["colors"] = std::move(colors);
        out["gradient"] = gradient->colorString() ? json(*gradient->colorString()) : json(nullptr);
    } else if (auto picture = std::dynamic_pointer_cast<OvPImagePreviewController>(controller)) {
        out["page"] = "image";
        // idFor() is asked only when there is a picture. No picture and an empty id both end as a
        // null "imageId", so the reader has one case to test.
        const std::string id = picture->image() ? images.idFor(picture->image()) : std::string();
        out["imageId"] = id.empty() ? json(nullptr) : json(id);
        // Without a picture this is false, not null.
        out["animated"] = picture->image() && picture->image()->isAnimated();
        out["path"] = picture->path() ? json(*picture->path()) : json(nullptr);
    }
    return out;
}

}  // namespace ovp::preview
