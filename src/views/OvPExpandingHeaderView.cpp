// OvPExpandingHeaderView: the foldable section header (see the header).
#include "src/views/OvPExpandingHeaderView.h"

#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

// Shows one section's title on a full-size button and passes taps on to a weakly held delegate.
// The title, fold state and section number are stored here and drawn on the button by separate
// methods, so a stored value shows only after its drawing method runs. updateWithTitle does
// storing and drawing in the order they need. On a tap the header redraws itself first and then
// tells the delegate.
OVP_DEFINE_CLASS(OvPExpandingHeaderView) {
    builder.method("addHeaderButton", OVP_IMPL(addHeaderButton))
        .method("headerButtonAction:", OVP_IMPL(headerButtonAction))
        .method("updateWithTitle:isCollapsed:totalRows:andSection:",
                [](OvPExpandingHeaderView& self, const Value& title, bool collapsed, int64_t rows, int64_t section) {
                    self.updateWithTitle(title.stringValue(), collapsed, rows, section);
                })
        .method("setIsCollapsed:", OVP_IMPL(setIsCollapsed))
        .method("isCollapsed", OVP_IMPL(isCollapsed))
        .method("setHeaderText", OVP_IMPL(setHeaderText))
        .method("updateButtonColor", OVP_IMPL(updateButtonColor))
        .method("section", OVP_IMPL(section))
        .method("totalRows", OVP_IMPL(totalRows))
        .method("title", OVP_IMPL(title));
}

std::shared_ptr<UIView> OvPExpandingHeaderView::initWithReuseIdentifierFrameTextColor(
    const std::optional<std::string>& reuseIdentifier, const CGRect& frame, const std::shared_ptr<UIColor>& textColor) {
    auto view = initWithReuseIdentifier(reuseIdentifier);
    setFrame(frame);
    // The colour must be stored before addHeaderButton, which reads it, and the frame set before
    // it too, since the button takes its size from bounds().
    headerTextColor_ = textColor ? textColor : UIColor::darkTextColor();
    addHeaderButton();
    return view;
}

// Needs the header to be owned by a shared_ptr, because of shared_from_this. Each call adds
// another button without removing the one before, so call it once per header.
void OvPExpandingHeaderView::addHeaderButton() {
    headerButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    headerButton_->setFrame(bounds());
    headerButton_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
    headerButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    headerButton_->setTitleColor(headerTextColor_, UIControlState::Normal);
    headerButton_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    headerButton_->addTarget(shared_from_this(), "headerButtonAction:", UIControlEvents::TouchUpInside);
    contentView()->addSubview(headerButton_);
}

// The delegate is locked into a local, so it stays alive during the call. One that implements the
// C++ interface is called directly; otherwise the selector is tried, and with no delegate the tap
// changes only the header itself.
void OvPExpandingHeaderView::headerButtonAction(const Value&) {
    setIsCollapsed(!collapsed_);
    setHeaderText();
    auto self = std::static_pointer_cast<OvPExpandingHeaderView>(shared_from_this());
    auto target = delegate();
    if (auto* typed = dynamic_cast<OvPExpandingHeaderViewDelegate*>(target.get())) {
        typed->didTapHeader(self);
    } else if (target && target->respondsToSelector("didTapHeader:")) {
        target->performSelector("didTapHeader:", Value(std::static_pointer_cast<Object>(self)));
    }
}

void OvPExpandingHeaderView::updateWithTitle(const std::string& title, bool isCollapsed, int64_t totalRows,
                                             int64_t section) {
    title_ = title;
    // The fold state and title_ must both be stored before setHeaderText, and section_ before
    // updateButtonColor, as those two read the fields.
    setIsCollapsed(isCollapsed);
    section_ = section;
    totalRows_ = totalRows;
    setHeaderText();
    updateButtonColor();
}

void OvPExpandingHeaderView::setIsCollapsed(bool collapsed) {
    collapsed_ = collapsed;
    // The animation block captures the button by shared_ptr, not the header, so it stays valid
    // even if the header goes away first.
    auto button = headerButton_;
    if (!button) return;
    const double size = collapsed ? 17 : 19;
    UIView::animateWithDuration(kAnimationDuration, 0, 0.2, 0.1, UIViewAnimationOptions::AllowUserInteraction,
                                [button, size] { button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(size)); });
}

void OvPExpandingHeaderView::setHeaderText() {
    auto button = headerButton_;
    if (!button) return;
    // For the title "Audio" an open section reads " ▼  Audio". setTitle alone does not redraw this
    // text.
    const std::string text = std::string(collapsed_ ? kFoldedMarker : kOpenMarker) + title_;
    UIView::transitionWithView(button, kAnimationDuration,
                               UIViewAnimationOptions::TransitionCrossDissolve |
                                   UIViewAnimationOptions::AllowUserInteraction,
                               [button, text] { button->setTitle(text, UIControlState::Normal); });
}

void OvPExpandingHeaderView::updateButtonColor() {
    if (!headerButton_) return;
    // Section 1 gets black at 10%, sections 0 and 2 get nullptr. The nullptr matters for a reused
    // header, which would otherwise keep the shade of its former section.
    headerButton_->setBackgroundColor(section_ % 2 != 0 ? UIColor::colorWithWhite(0.0, 0.1) : nullptr);
}

}  // namespace ovp
