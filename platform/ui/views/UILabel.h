// UILabel: a text record: plain or attributed text, font, colour, alignment, line count,
// line breaks and text shrinking. As on the platform, setting the text makes a plain
// attributed text of it, setting attributed text sets the text to its characters, and
// setting the font or the text colour of a label with attributed text applies them to all of
// it. Sizes are estimates (TextMeasurement).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/views/UIView.h"

namespace ovp {

class NSAttributedString;
class UIFont;

class UILabel : public UIView {
    OVP_CLASS(UILabel, UIView)
public:
    UILabel();

    const std::optional<std::string>& text() const { return text_; }
    virtual void setText(const std::optional<std::string>& text);
    // The explicit attributed text, or one made of the text with the label's attributes.
    std::shared_ptr<NSAttributedString> attributedText() const;
    virtual void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
    // The system font of 17 points unless set; setting nullptr goes back to it.
    std::shared_ptr<UIFont> font() const { return font_; }
    virtual void setFont(const std::shared_ptr<UIFont>& font);
    // Black unless set; setting nullptr goes back to black.
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    virtual void setTextColor(const std::shared_ptr<UIColor>& color);
    std::shared_ptr<UIColor> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const std::shared_ptr<UIColor>& color) { highlightedTextColor_ = color; }
    NSTextAlignment textAlignment() const { return textAlignment_; }
    virtual void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
    // 1 by default; 0 means no limit.
    int64_t numberOfLines() const { return numberOfLines_; }
    virtual void setNumberOfLines(int64_t lines) { numberOfLines_ = lines; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    virtual void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSizeToFitWidth_ = adjusts; }
    CGFloat minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(CGFloat factor) { minimumScaleFactor_ = factor; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width) { preferredMaxLayoutWidth_ = width; }

    // The text's size within the width (the height is not limited); a single-line label does
    // not wrap.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

    std::string description() const override;

private:
    std::optional<std::string> text_;
    std::shared_ptr<NSAttributedString> attributedText_;  // set explicitly
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    std::shared_ptr<UIColor> highlightedTextColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::Natural;
    int64_t numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
    bool adjustsFontSizeToFitWidth_ = false;
    CGFloat minimumScaleFactor_ = 0;
    bool enabled_ = true;
    bool highlighted_ = false;
    CGFloat preferredMaxLayoutWidth_ = 0;
};

}  // namespace ovp
