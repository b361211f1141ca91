// OvPExpandingHeaderView: the header of a foldable table section: one full-size button showing
// a marker (" ▶︎  " folded, " ▼  " open) and the section's title, in bold 17 points folded and
// 19 open, shaded on odd sections so the headers alternate. A tap flips the header's state and
// tells its delegate (didTapHeader:), which folds or opens the rows.
//
// Thread: main queue only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/UIButton.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/tables/UITableViewHeaderFooterView.h"

namespace ovp {

class OvPExpandingHeaderView;

// What an expanding header tells (also by the selector "didTapHeader:" on any object).
class OvPExpandingHeaderViewDelegate {
public:
    virtual ~OvPExpandingHeaderViewDelegate() = default;
    virtual void didTapHeader(const std::shared_ptr<OvPExpandingHeaderView>& header) = 0;
};

class OvPExpandingHeaderView : public UITableViewHeaderFooterView {
    OVP_CLASS(OvPExpandingHeaderView, UITableViewHeaderFooterView)
public:
    static constexpr const char* kFoldedMarker = " \u25B6\uFE0E  ";
    static constexpr const char* kOpenMarker = " \u25BC  ";
    static constexpr double kAnimationDuration = 0.15;

    OvPExpandingHeaderView() = default;

    std::shared_ptr<UIView> initWithReuseIdentifierFrameTextColor(const std::optional<std::string>& reuseIdentifier,
                                                                 const CGRect& frame,
                                                                 const std::shared_ptr<UIColor>& textColor);
    void addHeaderButton();
    void headerButtonAction(const Value& sender);
    void updateWithTitle(const std::string& title, bool isCollapsed, int64_t totalRows, int64_t section);
    void setIsCollapsed(bool collapsed);
    void setHeaderText();
    void updateButtonColor();

    std::shared_ptr<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<Object>& delegate) { delegate_ = delegate; }
    int64_t section() const { return section_; }
    void setSection(int64_t section) { section_ = section; }
    int64_t totalRows() const { return totalRows_; }
    void setTotalRows(int64_t rows) { totalRows_ = rows; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    bool isCollapsed() const { return collapsed_; }
    std::shared_ptr<UIButton> headerButton() const { return headerButton_; }
    std::shared_ptr<UIColor> headerTextColor() const { return headerTextColor_; }
    void setHeaderTextColor(const std::shared_ptr<UIColor>& color) { headerTextColor_ = color; }

private:
    WeakRef<Object> delegate_;
    int64_t section_ = 0;
    int64_t totalRows_ = 0;
    std::string title_;
    bool collapsed_ = false;
    std::shared_ptr<UIButton> headerButton_;
    std::shared_ptr<UIColor> headerTextColor_;
};

}  // namespace ovp
