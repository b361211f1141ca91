// The page's header view (see the header).
#include "src/views/OvPHeaderView.h"

#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/NSMutableAttributedString.h"
#include "platform/ui/text/NSMutableParagraphStyle.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/NSLayoutConstraint.h"
#include "platform/ui/views/UILabel.h"
#include "src/util/OvPAttributedText.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

// Builds a page title label from a specifier's properties, with defaults for those that are
// missing. A text property that is absent or not a string counts as not given. The header text is
// split into lines, each line is styled inside one attributed string, and the label is then
// measured at the table's width to set the view's height. All of this happens once, in
// initWithSpecifier; the setters only store values and do not restyle the label.
std::optional<std::string> stringProperty(const PSSpecifier& specifier, std::string_view key) {
    const Value value = specifier.propertyForKey(key);
    if (const std::string* text = value.asString()) return *text;
    return std::nullopt;
}

// Makes one pass from left to right and does not search the inserted text again. For A, backslash,
// n, B the match is at 1: "A" and a line break are appended, start becomes 3, and the tail "B"
// follows. An empty search text is returned early because it would match at start forever without
// moving on.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    // Built by appending: an in-place replace made GCC's optimiser warn of overlapping copies.
    if (from.empty()) return text;
    std::string result;
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        result.append(text, start, at - start);
        result.append(to);
        start = at + from.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

// The fallback is used in three cases: the property is absent, it is not a string, or its text
// gives no colour.
std::shared_ptr<UIColor> colorProperty(const PSSpecifier& specifier, std::string_view key,
                                       const std::shared_ptr<UIColor>& fallback) {
    if (specifier.propertyForKey(key).isNull()) return fallback;
    auto text = stringProperty(specifier, key);
    auto color = UIColorOvPreferences::ovp_colorFromHexString(text ? std::optional<std::string_view>(*text) : std::nullopt);
    return color ? color : fallback;
}

}  // namespace

OVP_DEFINE_CLASS(OvPHeaderView) {
    using Self = OvPHeaderView;
    builder
        .method("initWithSpecifier:tableWidth:",
                [](Self& self, const std::shared_ptr<PSSpecifier>& specifier, double width) {
                    return self.initWithSpecifier(specifier, width);
                })
        .method("headerLabel", OVP_IMPL(headerLabel))
        .method("setHeaderLabel:", OVP_IMPL(setHeaderLabel))
        .method("headerString", OVP_IMPL(headerString))
        .method("setHeaderString:", OVP_IMPL(setHeaderString))
        .method("fontName", OVP_IMPL(fontName))
        .method("setFontName:", OVP_IMPL(setFontName))
        .method("primaryColor", OVP_IMPL(primaryColor))
        .method("setPrimaryColor:", OVP_IMPL(setPrimaryColor))
        .method("secondaryColor", OVP_IMPL(secondaryColor))
        .method("setSecondaryColor:", OVP_IMPL(setSecondaryColor))
        .method("primaryFontSize", OVP_IMPL(primaryFontSize))
        .method("setPrimaryFontSize:", OVP_IMPL(setPrimaryFontSize))
        .method("secondaryFontSize", OVP_IMPL(secondaryFontSize))
        .method("setSecondaryFontSize:", OVP_IMPL(setSecondaryFontSize));
}

// The font class is asked at run time whether it has the loading method, so this works with or
// without it. If the method is there but gives no font, the name is still tried as an ordinary
// font name. Without a name the result is nullptr, and the caller picks the system font.
std::shared_ptr<UIFont> OvPHeaderView::loadFont(const std::optional<std::string>& name, double size) {
    Class* fontClass = Class::of<UIFont>();
    if (name && fontClass->respondsToSelector("loadFontWithName:size:")) {
        if (auto font = fontClass->performSelector("loadFontWithName:size:", Value(*name), Value(size)).objectAs<UIFont>()) {
            return font;
        }
    }
    return name ? UIFont::fontWithName(*name, size) : nullptr;
}

// Gives one line more than there are breaks, keeping empty ones: "A", two breaks and "B" give "A",
// "" and "B". An empty header gives a single empty line, and a break at the end gives an empty
// last line.
std::vector<std::string> OvPHeaderView::lines() const {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = headerString_.find('\n', start);
        out.push_back(headerString_.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

std::shared_ptr<OvPHeaderView> OvPHeaderView::initWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier,
                                                                double tableWidth) {
    initWithFrame({});
    if (!specifier) return nullptr;
    auto header = stringProperty(*specifier, "headerString");
    if (!header) return nullptr;
    // The breaks must be converted before lines() and the attributed string use the text, as both
    // work from headerString_ and each line is searched for in that string.
    headerString_ = replaceAll(*header, "\\n", "\n");
    fontName_ = stringProperty(*specifier, "headerFont");
    const Value primarySize = specifier->propertyForKey("primaryFontSize");
    const Value secondarySize = specifier->propertyForKey("secondaryFontSize");
    primaryFontSize_ = primarySize.isNull() ? kDefaultPrimaryFontSize : primarySize.floatValue();
    secondaryFontSize_ = secondarySize.isNull() ? kDefaultSecondaryFontSize : secondarySize.floatValue();
    primaryColor_ = colorProperty(*specifier, "primaryColor", UIColor::darkTextColor());
    secondaryColor_ = colorProperty(*specifier, "secondaryColor", UIColor::darkTextColor()->colorWithAlphaComponent(0.6));

    // A font object carries its size, so the same name is loaded once for each size. Each falls
    // back on its own to the system font of the size asked for.
    auto primaryFont = loadFont(fontName_, primaryFontSize_);
    if (!primaryFont) primaryFont = UIFont::systemFontOfSize(primaryFontSize_);
    auto secondaryFont = loadFont(fontName_, secondaryFontSize_);
    if (!secondaryFont) secondaryFont = UIFont::systemFontOfSize(secondaryFontSize_);

    // The default style is immutable, so alignment and spacing are set on a mutable copy.
    auto paragraph = NSParagraphStyle::defaultParagraphStyle()->mutableCopy();
    paragraph->setAlignment(NSTextAlignment::Center);
    paragraph->setLineSpacing(2.0);

    auto text = std::make_shared<NSMutableAttributedString>(headerString_);
    // Every character but the last is centred; an empty or one-character text has no such range.
    if (text->length() > 1) {
        // A text of 5 characters gets the range {0, 4}.
        text->addAttributes(Dictionary{{NSParagraphStyleAttributeName, Value(paragraph->copy())}},
                            NSRange{0, text->length() - 1});
    }
    // The flag follows the position of the line, not its content. If the header starts with a
    // break, the empty first line uses up the primary style and the next line gets the secondary
    // one.
    bool first = true;
    for (const std::string& line : lines()) {
        const Dictionary attributes{
            {NSFontAttributeName, Value(first ? primaryFont : secondaryFont)},
            {NSForegroundColorAttributeName, Value(first ? primaryColor_ : secondaryColor_)},
        };
        OvPAttributedText::styleFirstOccurrence(*text, line, attributes);
        first = false;
    }

    headerLabel_ = std::make_shared<UILabel>();
    headerLabel_->init();
    headerLabel_->setAttributedText(text);
    headerLabel_->setBackgroundColor(UIColor::clearColor());
    // Zero means no limit on the number of lines; a UILabel shows just one by default.
    headerLabel_->setNumberOfLines(0);
    // Otherwise the autoresizing mask would be turned into constraints of its own, which could
    // conflict with the ones added below.
    headerLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    headerLabel_->setPreferredMaxLayoutWidth(tableWidth);
    // Only the height of the result is used; the label keeps the full table width so that centred
    // text is centred in the table.
    const CGSize fitted = headerLabel_->sizeThatFits({tableWidth, 0});
    headerLabel_->setFrame({0, 0, tableWidth, fitted.height});
    // The label must be a subview before the constraints are added, because a constraint's items
    // have to belong to the same view tree.
    addSubview(headerLabel_);

    // The extra 40 points are shared evenly by the vertical centring below: a label 60 high gives
    // a view 100 high, with 20 above and 20 below.
    setFrame({0, 0, tableWidth, fitted.height + 40.0});
    auto self = std::static_pointer_cast<OvPHeaderView>(shared_from_this());
    // The name in the format string must equal the dictionary key. This pins the left and right
    // edges only; the vertical place comes from the next constraint and the height from the
    // label's own content.
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|-0-[_headerLabel]-0-|", 0, Dictionary{},
                                                                   Dictionary{{"_headerLabel", Value(headerLabel_)}}));
    addConstraint(NSLayoutConstraint::constraintWithItem(headerLabel_, NSLayoutAttribute::CenterY,
                                                         NSLayoutRelation::Equal, self, NSLayoutAttribute::CenterY, 1.0,
                                                         0));
    return self;
}

}  // namespace ovp
