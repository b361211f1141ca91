// UITableViewHeaderFooterView: a reusable section header or footer: a reuse identifier, a
// content view, a title label and a detail label (both made on first use), a background
// view. The table makes one for a section title when its delegate gives no view.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UILabel;

class UITableViewHeaderFooterView : public UIView {
    OVP_CLASS(UITableViewHeaderFooterView, UIView)
public:
    UITableViewHeaderFooterView();

    // The designated initialiser; subclasses override it and call up.
    virtual std::shared_ptr<UIView> initWithReuseIdentifier(const std::optional<std::string>& reuseIdentifier);
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& view);

    // Called by the table before it hands the view out again.
    virtual void prepareForReuse() {}

    void layoutSubviews() override;

private:
    void attachContentView();

    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIView> backgroundView_;
};

}  // namespace ovp
