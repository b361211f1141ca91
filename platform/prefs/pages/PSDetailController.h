// PSDetailController: the page that edits one row's value in an edit pane. The pane is a view
// of the row's edit-pane class (`pane`), else a plain view. When the page is about to
// appear the pane is given the row's value (setPreferenceValue: on the pane, read through the
// row's getter); when it is about to disappear the pane's value (preferenceValue) is stored
// through the row's setter. Panes that answer neither selector are shown as they are.
#pragma once

#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

class PSDetailController : public PSViewController {
    OVP_CLASS(PSDetailController, PSViewController)
public:
    PSDetailController() = default;

    std::shared_ptr<UIView> pane() { return pane_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<UIView> pane_;
};

}  // namespace ovp
