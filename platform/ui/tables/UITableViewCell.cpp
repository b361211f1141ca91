// UITableViewCell: the standard parts by style, the accessory and the layout.
#include "platform/ui/tables/UITableViewCell.h"

#include <algorithm>

#include "platform/ui/views/CALayer.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {

namespace {

// Builds a table row's cell from a content view holding lazily made labels and an image view, plus
// background and accessory views placed directly on the cell. The style picked at initialisation
// decides which parts exist, their fonts and how they are arranged. Setters store state, move
// views in or out of the hierarchy and mark the cell for layout; layoutSubviews then computes the
// frames from that state. sizeThatFits measures the same labels to give a row height, and it
// shares accessoryWidth with the layout so both reserve the same room at the trailing edge.
constexpr CGFloat kMargin = 15;
// Room kept for an accessory given only as a type; no view is created for it in this code.
constexpr CGFloat kStandardAccessoryWidth = 33;
constexpr CGFloat kVerticalPadding = 11;

}  // namespace

// The selected, highlighted and editing setters also take an animated flag, so they are registered
// as separate methods beside their getters and not as properties.
OVP_DEFINE_CLASS(UITableViewCell) {
    builder.method("initWithStyle:reuseIdentifier:", OVP_IMPL(initWithStyle))
        .method("reuseIdentifier", OVP_IMPL(reuseIdentifier))
        .method("contentView", OVP_IMPL(contentView))
        .method("textLabel", OVP_IMPL(textLabel))
        .method("detailTextLabel", OVP_IMPL(detailTextLabel))
        .method("imageView", OVP_IMPL(imageView))
        .property("accessoryType", OVP_IMPL(accessoryType), OVP_IMPL(setAccessoryType))
        .property("accessoryView", OVP_IMPL(accessoryView), OVP_IMPL(setAccessoryView))
        .property("editingAccessoryView", OVP_IMPL(editingAccessoryView), OVP_IMPL(setEditingAccessoryView))
        .property("selectionStyle", OVP_IMPL(selectionStyle), OVP_IMPL(setSelectionStyle))
        .property("separatorInset", OVP_IMPL(separatorInset), OVP_IMPL(setSeparatorInset))
        .property("backgroundView", OVP_IMPL(backgroundView), OVP_IMPL(setBackgroundView))
        .property("selectedBackgroundView", OVP_IMPL(selectedBackgroundView), OVP_IMPL(setSelectedBackgroundView))
        .method("isSelected", OVP_IMPL(isSelected))
        .method("setSelected:animated:", OVP_IMPL(setSelected))
        .method("isHighlighted", OVP_IMPL(isHighlighted))
        .method("setHighlighted:animated:", OVP_IMPL(setHighlighted))
        .method("isEditing", OVP_IMPL(isEditing))
        .method("setEditing:animated:", OVP_IMPL(setEditing))
        .method("prepareForReuse", OVP_IMPL(prepareForReuse));
}

// The content view is created and sized here but not yet added: shared_from_this does not work
// during construction, so attachContentView adds it later.
UITableViewCell::UITableViewCell() : contentView_(UIView::make()) {
    // The platform's own white, not a colour set on the cell (appearance may still set one).
    layer()->setBackgroundColor(UIColor::whiteColor());
    setFrame({0, 0, 320, kDefaultHeight});
    contentView_->setFrame(bounds());
    contentView_->setAutoresizingMask(UIViewAutoresizing::FlexibleWidth | UIViewAutoresizing::FlexibleHeight);
}

// The style must be set before textLabel or detailTextLabel is first read, because each label
// takes its font and alignment from the style once, when it is made.
std::shared_ptr<UIView> UITableViewCell::initWithStyle(UITableViewCellStyle style,
                                                       const std::optional<std::string>& reuseIdentifier) {
    style_ = style;
    reuseIdentifier_ = reuseIdentifier;
    attachContentView();
    return std::static_pointer_cast<UIView>(shared_from_this());
}

std::shared_ptr<UIView> UITableViewCell::initWithFrame(const CGRect& frame) {
    initWithStyle(UITableViewCellStyle::Default, std::nullopt);
    setFrame(frame);
    return std::static_pointer_cast<UIView>(shared_from_this());
}

// Safe to call repeatedly: it does nothing once the content view is in this cell, or while no
// shared_ptr owns the cell yet. The initialiser, the part getters and layoutSubviews all call it,
// so whichever runs first does the work.
void UITableViewCell::attachContentView() {
    if (contentView_->superview().get() != this && weak_from_this().lock()) insertSubview(contentView_, 0);
}

// Reading the label creates it, so a cell whose title is never asked for has none and the layout
// skips it. setNeedsLayout is needed because a new label has no frame until the next layout.
std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    attachContentView();
    if (!textLabel_) {
        textLabel_ = UIView::make<UILabel>();
        textLabel_->setFont(style_ == UITableViewCellStyle::Value2 ? UIFont::boldSystemFontOfSize(12)
                                                                   : UIFont::systemFontOfSize(17));
        if (style_ == UITableViewCellStyle::Value2) textLabel_->setTextAlignment(NSTextAlignment::Right);
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

// Returns nullptr for the Default style, so callers must check. For the other styles the label is
// made on first reading.
std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    attachContentView();
    if (!detailTextLabel_) {
        detailTextLabel_ = UIView::make<UILabel>();
        switch (style_) {
            case UITableViewCellStyle::Value1:
                detailTextLabel_->setFont(UIFont::systemFontOfSize(17));
                detailTextLabel_->setTextColor(UIColor::colorWithRed(0.556863, 0.556863, 0.576471, 1));
                detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
                break;
            case UITableViewCellStyle::Value2: detailTextLabel_->setFont(UIFont::systemFontOfSize(15)); break;
            // Only Subtitle is meant to land here, since Default has already returned above.
            default: detailTextLabel_->setFont(UIFont::systemFontOfSize(12)); break;
        }
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

// Returns nullptr for Value2. In the other styles a view made here takes no room until it has an
// image.
std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (style_ == UITableViewCellStyle::Value2) return nullptr;
    attachContentView();
    if (!imageView_) {
        imageView_ = UIView::make<UIImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

// The old view is removed only if it is still a child of this cell, since it may have been given
// another parent meanwhile. During editing the new view is just stored, and setEditing(false) adds
// it.
void UITableViewCell::setAccessoryView(const std::shared_ptr<UIView>& view) {
    if (accessoryView_ == view) return;
    if (accessoryView_ && accessoryView_->superview().get() == this) accessoryView_->removeFromSuperview();
    accessoryView_ = view;
    if (accessoryView_ && !editing_) addSubview(accessoryView_);
    setNeedsLayout();
}

void UITableViewCell::setEditingAccessoryView(const std::shared_ptr<UIView>& view) {
    if (editingAccessoryView_ && editingAccessoryView_->superview().get() == this) {
        editingAccessoryView_->removeFromSuperview();
    }
    editingAccessoryView_ = view;
    if (editingAccessoryView_ && editing_) addSubview(editingAccessoryView_);
    setNeedsLayout();
}

void UITableViewCell::setBackgroundView(const std::shared_ptr<UIView>& view) {
    if (backgroundView_ && backgroundView_->superview().get() == this) backgroundView_->removeFromSuperview();
    backgroundView_ = view;
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// The view joins the hierarchy only while the cell is selected or highlighted; otherwise it is
// kept until setSelected needs it.
void UITableViewCell::setSelectedBackgroundView(const std::shared_ptr<UIView>& view) {
    if (selectedBackgroundView_ && selectedBackgroundView_->superview().get() == this) {
        selectedBackgroundView_->removeFromSuperview();
    }
    selectedBackgroundView_ = view;
    if (selectedBackgroundView_ && (selected_ || highlighted_)) insertSubview(selectedBackgroundView_, 0);
    setNeedsLayout();
}

// Applies both flags together: the selected background and the labels' highlight stay on while
// either selected_ or highlighted_ is true. Clearing the selection of a cell that is still
// highlighted therefore changes nothing on screen.
void UITableViewCell::setSelected(bool selected, bool animated) {
    (void)animated;
    selected_ = selected;
    if (selectedBackgroundView_) {
        if (selected_ || highlighted_) {
            if (selectedBackgroundView_->superview().get() != this) {
                // Placing it directly below the content view keeps it above the background view
                // and behind the labels.
                insertSubviewBelow(selectedBackgroundView_, contentView_);
            }
        } else if (selectedBackgroundView_->superview().get() == this) {
            selectedBackgroundView_->removeFromSuperview();
        }
    }
    if (textLabel_) textLabel_->setHighlighted(selected_ || highlighted_);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(selected_ || highlighted_);
}

// Passes the unchanged selected_ back through setSelected, which refreshes the views for the new
// highlight.
void UITableViewCell::setHighlighted(bool highlighted, bool animated) {
    highlighted_ = highlighted;
    setSelected(selected_, animated);
}

void UITableViewCell::setEditing(bool editing, bool animated) {
    (void)animated;
    if (editing_ == editing) return;
    editing_ = editing;
    // The editing accessory stands in for the accessory while editing.
    if (editing_) {
        // The normal accessory is taken out only when an editing view exists to replace it;
        // without one it stays, matching the choice made in accessoryWidth and layoutSubviews.
        if (accessoryView_ && editingAccessoryView_ && accessoryView_->superview().get() == this) {
            accessoryView_->removeFromSuperview();
        }
        if (editingAccessoryView_) addSubview(editingAccessoryView_);
    } else {
        if (editingAccessoryView_ && editingAccessoryView_->superview().get() == this) {
            editingAccessoryView_->removeFromSuperview();
        }
        if (accessoryView_ && accessoryView_->superview().get() != this) addSubview(accessoryView_);
    }
    setNeedsLayout();
}

// Resets interaction state only. Text, image and accessories stay from the previous row, so
// whoever fills a reused cell must set or clear them. If the cell was both selected and
// highlighted, the first call leaves the selected background in place and the second removes it.
void UITableViewCell::prepareForReuse() {
    setSelected(false, false);
    setHighlighted(false, false);
    setEditing(false, false);
}

// A view wins over a type, and while editing the editing view wins over the normal one. A view 20
// wide reserves 20 + 15 = 35; with no view, any type but None reserves 33.
CGFloat UITableViewCell::accessoryWidth() const {
    const auto& view = editing_ && editingAccessoryView_ ? editingAccessoryView_ : accessoryView_;
    if (view) return view->frame().size.width + kMargin;
    const auto type = editing_ ? editingAccessoryType_ : accessoryType_;
    return type == UITableViewCellAccessoryType::None ? 0 : kStandardAccessoryWidth;
}

void UITableViewCell::layoutSubviews() {
    attachContentView();
    const CGRect bounds = this->bounds();
    const CGFloat accessory = accessoryWidth();
    // The content view is sized first because all label and image frames below are computed from
    // its bounds. In a cell 320 wide with a standard accessory it becomes 287 wide; the floor of 0
    // keeps very narrow cells from getting a negative width.
    contentView_->setFrame({0, 0, std::max<CGFloat>(0, bounds.size.width - accessory), bounds.size.height});
    if (backgroundView_) backgroundView_->setFrame(bounds);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds);
    const auto& shownAccessory = editing_ && editingAccessoryView_ ? editingAccessoryView_ : accessoryView_;
    if (shownAccessory) {
        const CGSize size = shownAccessory->frame().size;
        // Keeps the view's own size, centres it vertically and leaves the margin at the trailing
        // edge. A view 20 wide in a 320 cell starts at 285, exactly where the content view ends.
        shownAccessory->setFrame(
            {bounds.size.width - kMargin - size.width, (bounds.size.height - size.height) / 2, size.width, size.height});
    }

    const CGRect content = contentView_->bounds();
    // The running left edge for the parts that follow. Level 2 with an indentation width of 10
    // starts them at 35.
    CGFloat left = kMargin + static_cast<CGFloat>(indentationLevel_) * indentationWidth_;
    if (imageView_ && (imageView_->image() || imageView_->animatedImage())) {
        CGSize image = imageView_->sizeThatFits({});
        // Only the height is capped to the row; the width is kept, so a tall image gets a frame of
        // different proportions.
        image.height = std::min(image.height, content.size.height);
        imageView_->setFrame({left, (content.size.height - image.height) / 2, image.width, image.height});
        // Moves the text past the image: with left at 15 and an image 30 wide, the text starts at
        // 60.
        left += image.width + kMargin;
    } else if (imageView_) {
        imageView_->setFrame({left, 0, 0, 0});
    }
    const CGFloat right = content.size.width - kMargin;
    // Width shared by the labels. With content 320 wide and no image or indentation it is 305 - 15
    // = 290.
    const CGFloat width = std::max<CGFloat>(0, right - left);
    CGSize title = textLabel_ ? textLabel_->sizeThatFits({width, 0}) : CGSize{};
    CGSize detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({width, 0}) : CGSize{};
    switch (style_) {
        case UITableViewCellStyle::Value1: {
            // The detail takes its width first and the title gets the rest. With 290 available and
            // a detail 80 wide, the detail starts at 225 and the title gets 210; a detail of 290
            // or more leaves the title nothing.
            const CGFloat detailWidth = std::min(detail.width, width);
            if (detailTextLabel_) {
                detailTextLabel_->setFrame({right - detailWidth, 0, detailWidth, content.size.height});
            }
            if (textLabel_) {
                textLabel_->setFrame({left, 0, std::max<CGFloat>(0, width - detailWidth), content.size.height});
            }
            break;
        }
        case UITableViewCellStyle::Value2: {
            // The title column is at most 67 wide, followed by a gap of 6. From a left edge of 15
            // with 290 available, the detail starts at 88 and is 217 wide.
            const CGFloat titleWidth = std::min<CGFloat>(width, 67);
            if (textLabel_) textLabel_->setFrame({left, 0, titleWidth, content.size.height});
            if (detailTextLabel_) {
                detailTextLabel_->setFrame({left + titleWidth + 6, 0, std::max<CGFloat>(0, width - titleWidth - 6),
                                            content.size.height});
            }
            break;
        }
        case UITableViewCellStyle::Subtitle: {
            // Centres the two labels as one block. For a height of 60 with labels 20 and 15 high,
            // the title starts at 12.5 and the detail at 32.5. Labels taller than the row start at
            // 0 and run past the bottom.
            const CGFloat top = std::max<CGFloat>(0, (content.size.height - title.height - detail.height) / 2);
            if (textLabel_) textLabel_->setFrame({left, top, width, title.height});
            if (detailTextLabel_) detailTextLabel_->setFrame({left, top + title.height, width, detail.height});
            break;
        }
        default:
            if (textLabel_) textLabel_->setFrame({left, 0, width, content.size.height});
            break;
    }
}

// Returns the given width unchanged and a height never below kDefaultHeight. Labels are measured
// at the width left after the accessory and both margins, so 320 without an accessory gives 290.
CGSize UITableViewCell::sizeThatFits(CGSize size) const {
    const CGFloat width = std::max<CGFloat>(0, size.width - accessoryWidth() - 2 * kMargin);
    CGFloat height = 0;
    const CGFloat title = textLabel_ ? textLabel_->sizeThatFits({width, 0}).height : 0;
    const CGFloat detail = detailTextLabel_ ? detailTextLabel_->sizeThatFits({width, 0}).height : 0;
    // Subtitle stacks its labels, so their heights add up; in the other styles they sit side by
    // side and the taller one counts.
    height = style_ == UITableViewCellStyle::Subtitle ? title + detail : std::max(title, detail);
    // Views the cell's own code added to the content view count by their frames.
    for (const auto& view : contentView_->subviews()) {
        if (view == textLabel_ || view == detailTextLabel_ || view == imageView_) continue;
        // The padding is subtracted here because the return line adds it back, so a view whose
        // bottom edge is at 80 asks for a row of exactly 80. Such views need their frames set
        // before the cell is measured.
        height = std::max(height, view->frame().maxY() - 2 * kVerticalPadding);
    }
    return {size.width, std::max(kDefaultHeight, height + 2 * kVerticalPadding)};
}

}  // namespace ovp
