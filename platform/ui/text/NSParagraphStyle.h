// NSParagraphStyle: the paragraph attributes of attributed text (alignment, line spacing,
// line breaks, indents). Immutable; NSMutableParagraphStyle (its own header) has the setters,
// and mutableCopy() gives one to change, as "a copy of the default paragraph style" is made.
#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/text/TextAttributes.h"

namespace ovp {

class NSMutableParagraphStyle;

class NSParagraphStyle : public Object {
    OVP_CLASS(NSParagraphStyle, Object)
public:
    NSParagraphStyle() = default;
    NSParagraphStyle(const NSParagraphStyle& other) = default;

    // Natural alignment, word wrapping, no spacing or indents.
    static std::shared_ptr<NSParagraphStyle> defaultParagraphStyle();

    NSTextAlignment alignment() const { return alignment_; }
    CGFloat lineSpacing() const { return lineSpacing_; }
    CGFloat paragraphSpacing() const { return paragraphSpacing_; }
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    CGFloat firstLineHeadIndent() const { return firstLineHeadIndent_; }
    CGFloat headIndent() const { return headIndent_; }
    CGFloat tailIndent() const { return tailIndent_; }
    CGFloat minimumLineHeight() const { return minimumLineHeight_; }
    CGFloat maximumLineHeight() const { return maximumLineHeight_; }
    CGFloat lineHeightMultiple() const { return lineHeightMultiple_; }

    std::shared_ptr<NSMutableParagraphStyle> mutableCopy() const;
    std::shared_ptr<Object> copy() const override { return std::make_shared<NSParagraphStyle>(*this); }

    bool isEqual(const NSParagraphStyle& other) const;
    std::string description() const override;

protected:
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    CGFloat lineSpacing_ = 0;
    CGFloat paragraphSpacing_ = 0;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByWordWrapping;
    CGFloat firstLineHeadIndent_ = 0;
    CGFloat headIndent_ = 0;
    CGFloat tailIndent_ = 0;
    CGFloat minimumLineHeight_ = 0;
    CGFloat maximumLineHeight_ = 0;
    CGFloat lineHeightMultiple_ = 0;
};

}  // namespace ovp
