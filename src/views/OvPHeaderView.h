// OvPHeaderView: the large centred title a page can open with: the page specifier's
// `headerString` (the two characters backslash and "n" break lines), its first line in
// `primaryFontSize` (36) and `primaryColor` (dark text), the other lines in
// `secondaryFontSize` (17) and `secondaryColor` (dark text at 60%), all in `headerFont` when
// that font loads, else the system font. The page makes it afresh each time it is about to
// appear (OvPListController::setupHeader looks the class up by name) and sets it as the
// table's header; a specifier without `headerString` gives no view.
//
// Each line is styled where its text first occurs in the whole header, so a repeated line
// styles the earlier one. An empty header and empty lines have no occurrence and are left
// plain; the centring paragraph style covers every character but the last, and nothing of
// an empty text.
// Threads: the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/views/UIView.h"

namespace ovp {

class PSSpecifier;
class UIColor;
class UIFont;
class UILabel;

class OvPHeaderView : public UIView {
    OVP_CLASS(OvPHeaderView, UIView)
public:
    static constexpr double kDefaultPrimaryFontSize = 36.0;
    static constexpr double kDefaultSecondaryFontSize = 17.0;

    OvPHeaderView() = default;

    // initWithSpecifier:tableWidth: nullptr when the specifier has no `headerString`.
    std::shared_ptr<OvPHeaderView> initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier, double tableWidth);

    std::shared_ptr<UILabel> headerLabel() const { return headerLabel_; }
    void setHeaderLabel(const std::shared_ptr<UILabel>& label) { headerLabel_ = label; }
    const std::string& headerString() const { return headerString_; }
    void setHeaderString(const std::string& text) { headerString_ = text; }
    const std::optional<std::string>& fontName() const { return fontName_; }
    void setFontName(const std::optional<std::string>& name) { fontName_ = name; }
    std::shared_ptr<UIColor> primaryColor() const { return primaryColor_; }
    void setPrimaryColor(const std::shared_ptr<UIColor>& color) { primaryColor_ = color; }
    std::shared_ptr<UIColor> secondaryColor() const { return secondaryColor_; }
    void setSecondaryColor(const std::shared_ptr<UIColor>& color) { secondaryColor_ = color; }
    double primaryFontSize() const { return primaryFontSize_; }
    void setPrimaryFontSize(double size) { primaryFontSize_ = size; }
    double secondaryFontSize() const { return secondaryFontSize_; }
    void setSecondaryFontSize(double size) { secondaryFontSize_ = size; }

    // The lines of the header text, in order.
    std::vector<std::string> lines() const;

    // The font `loadFontWithName:size:` gives (when custom fonts are linked in), else the
    // named font, else nothing.
    static std::shared_ptr<UIFont> loadFont(const std::optional<std::string>& name, double size);

private:
    std::shared_ptr<UILabel> headerLabel_;
    std::string headerString_;
    std::optional<std::string> fontName_;
    std::shared_ptr<UIColor> primaryColor_;
    std::shared_ptr<UIColor> secondaryColor_;
    double primaryFontSize_ = kDefaultPrimaryFontSize;
    double secondaryFontSize_ = kDefaultSecondaryFontSize;
};

}  // namespace ovp
