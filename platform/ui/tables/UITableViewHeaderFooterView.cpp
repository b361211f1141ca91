// UITableViewHeaderFooterView: the parts and their layout.
#include "platform/ui/tables/UITableViewHeaderFooterView.h"

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

// Builds a reusable section header or footer out of a content view, two labels made when first
// asked for, and an optional background. The constructor creates the content view but can't insert
// it, so the label accessors, the initialiser and the layout pass each go through
// attachContentView first. New labels and background changes request a layout, and layoutSubviews
// then gives the content view, background and title their frames.
OVP_DEFINE_CLASS(UITableViewHeaderFooterView) {
    builder.method("initWithReuseIdentifier:", OVP_IMPL(initWithReuseIdentifier))
        .method("reuseIdentifier", OVP_IMPL(reuseIdentifier))
        .method("contentView", OVP_IMPL(contentView))
        .method("textLabel", OVP_IMPL(textLabel))
        .method("detailTextLabel", OVP_IMPL(detailTextLabel))
        .property("backgroundView", OVP_IMPL(backgroundView), OVP_IMPL(setBackgroundView))
        .method("prepareForReuse", OVP_IMPL(prepareForReuse));
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView() : contentView_(UIView::make()) {
    contentView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
}

std::shared_ptr<UIView> UITableViewHeaderFooterView::initWithReuseIdentifier(
    const std::optional<std::string>& reuseIdentifier) {
    reuseIdentifier_ = reuseIdentifier;
    attachContentView();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

// weak_from_this() yields nothing while no shared_ptr owns the view, as during construction, so
// the call then does nothing and a later one attaches the content view. Once attached, repeated
// calls have no effect.
void UITableViewHeaderFooterView::attachContentView() {
    if (contentView_->superview().get() != this && weak_from_this().lock()) {
        contentView_->setFrame(bounds());
        // The background sits at index 0, so the content goes in at 1 to be drawn above it.
        insertSubview(contentView_, backgroundView_ ? 1 : 0);
    }
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel() {
    attachContentView();
    if (!textLabel_) {
        textLabel_ = UIView::make<UILabel>();
        textLabel_->setFont(UIFont::systemFontOfSize(13));
        textLabel_->setTextColor(UIColor::colorWithRed(0.427451, 0.427451, 0.447059, 1));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::detailTextLabel() {
    attachContentView();
    if (!detailTextLabel_) {
        detailTextLabel_ = UIView::make<UILabel>();
        detailTextLabel_->setFont(UIFont::systemFontOfSize(12));
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

void UITableViewHeaderFooterView::setBackgroundView(const std::shared_ptr<UIView>& view) {
    // The old background is detached only if it is still a child here; it may have moved to
    // another parent since.
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void UITableViewHeaderFooterView::layoutSubviews() {
    attachContentView();
    const CGRect bounds = this->bounds();
    contentView_->setFrame(bounds);
    if (backgroundView_) backgroundView_->setFrame(bounds);
    if (textLabel_) {
        // The title keeps 15 points each side and 7 below: in a 320 by 28 view, a 16 point high
        // title gets the frame {15, 5, 290, 16}.
        const CGSize title = textLabel_->sizeThatFits({bounds.size.width - 30, 0});
        textLabel_->setFrame({15, bounds.size.height - title.height - 7, bounds.size.width - 30, title.height});
    }
}

}  // namespace ovp
