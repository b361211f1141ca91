// UITableViewCell: one row's view. Its style decides its standard parts: every style has a
// title label (textLabel); Value1, Value2 and Subtitle have a detail label (detailTextLabel,
// nullptr for the Default style, as on the platform); every style but Value2 has an image
// view (nullptr for Value2). The parts are made on first use inside the content view. The
// accessory (a standard type or a view), the editing accessory, selection style, separator
// inset, backgrounds and the selected, highlighted and editing states are records.
// layoutSubviews places the parts; sizeThatFits gives the height the content needs (for
// automatic row heights).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UIImageView;
class UILabel;

enum class UITableViewCellStyle : int64_t { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };

enum class UITableViewCellAccessoryType : int64_t {
    None = 0,
    DisclosureIndicator = 1,
    DetailDisclosureButton = 2,
    Checkmark = 3,
    DetailButton = 4,
};

enum class UITableViewCellSelectionStyle : int64_t { None = 0, Blue = 1, Gray = 2, Default = 3 };

enum class UITableViewCellEditingStyle : int64_t { None = 0, Delete = 1, Insert = 2 };

class UITableViewCell : public UIView {
    OVP_CLASS(UITableViewCell, UIView)
public:
    static constexpr CGFloat kDefaultHeight = 44;

    UITableViewCell();

    // The designated initialiser; subclasses override it, call up, then build their parts.
    virtual std::shared_ptr<UIView> initWithStyle(UITableViewCellStyle style,
                                                  const std::optional<std::string>& reuseIdentifier);
    // initWithFrame: makes a Default cell without an identifier of that frame.
    std::shared_ptr<UIView> initWithFrame(const CGRect& frame) override;

    UITableViewCellStyle style() const { return style_; }
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    std::shared_ptr<UIView> contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType type);
    std::shared_ptr<UIView> accessoryView() const { return accessoryView_; }
    virtual void setAccessoryView(const std::shared_ptr<UIView>& view);
    UITableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
    void setEditingAccessoryType(UITableViewCellAccessoryType type) { editingAccessoryType_ = type; }
    std::shared_ptr<UIView> editingAccessoryView() const { return editingAccessoryView_; }
    void setEditingAccessoryView(const std::shared_ptr<UIView>& view);
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& insets) { separatorInset_ = insets; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& view);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<UIView>& view);
    int64_t indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(int64_t level) { indentationLevel_ = level; }
    CGFloat indentationWidth() const { return indentationWidth_; }
    void setIndentationWidth(CGFloat width) { indentationWidth_ = width; }
    bool showsReorderControl() const { return showsReorderControl_; }
    void setShowsReorderControl(bool shows) { showsReorderControl_ = shows; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);

    // Called by the table before it hands the cell out again; the default clears the
    // selected, highlighted and editing states.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    // The height the labels need at that width, at least the default row height.
    CGSize sizeThatFits(CGSize size) const override;

private:
    CGFloat accessoryWidth() const;
    void attachContentView();

    UITableViewCellStyle style_ = UITableViewCellStyle::Default;
    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> accessoryView_;
    UITableViewCellAccessoryType editingAccessoryType_ = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> editingAccessoryView_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    int64_t indentationLevel_ = 0;
    CGFloat indentationWidth_ = 10;
    bool showsReorderControl_ = false;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

}  // namespace ovp
