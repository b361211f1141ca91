// OvPSpecifierDescriptionViewController: a row's help text (`description`) as a preview page;
// "\n" and "\t" written as two characters become a line break and a tab. Its quick actions open
// it, copy the row's value (and the colour or address the text names) and set the value from
// the pasteboard. Thread: main queue only.
//
// The file is named for what the page shows; the class keeps the runtime name bundles and the
// firm-press routing table use for it.
#pragma once

#include <memory>

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/controls/UITextView.h"

namespace ovp {

class OvPSpecifierDescriptionViewController : public PSViewController {
    OVP_CLASS(OvPSpecifierDescriptionViewController, PSViewController)
public:
    OvPSpecifierDescriptionViewController() = default;

    // nullptr when the row has no description.
    static std::shared_ptr<OvPSpecifierDescriptionViewController> initWithSpecifier(
        const std::shared_ptr<PSSpecifier>& specifier);
    void viewWillAppear(bool animated) override;
    void setTint();
    Value previewActionItems();

    std::shared_ptr<UITextView> descriptionTextView() const { return descriptionTextView_; }
    // The help text as shown: escapes turned into the characters they stand for.
    static std::string shownText(const std::string& description);

private:
    std::shared_ptr<UITextView> descriptionTextView_;
};

}  // namespace ovp
