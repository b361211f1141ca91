// NSMutableParagraphStyle: a paragraph style whose attributes can be set.
#pragma once

#include <memory>

#include "platform/ui/text/NSParagraphStyle.h"

namespace ovp {

// Adds setters to the paragraph style by writing the protected fields of the base class directly,
// so the inherited getters, isEqual and description see a change at once. It has no fields of its
// own, which is why copy() can build a plain NSParagraphStyle from it without losing anything.
class NSMutableParagraphStyle : public NSParagraphStyle {
    OVP_CLASS(NSMutableParagraphStyle, NSParagraphStyle)
public:
    NSMutableParagraphStyle() = default;
    // Takes the field values as they are now; later changes here do not reach `style`.
    explicit NSMutableParagraphStyle(const NSParagraphStyle& style) : NSParagraphStyle(style) {}

    // The setters store what they are given, with no range check or clamping.
    void setAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    void setLineSpacing(CGFloat spacing) { lineSpacing_ = spacing; }
    void setParagraphSpacing(CGFloat spacing) { paragraphSpacing_ = spacing; }
    void setLineBreakMode(NSLineBreakMode mode) { lineBreakMode_ = mode; }
    void setFirstLineHeadIndent(CGFloat indent) { firstLineHeadIndent_ = indent; }
    void setHeadIndent(CGFloat indent) { headIndent_ = indent; }
    void setTailIndent(CGFloat indent) { tailIndent_ = indent; }
    void setMinimumLineHeight(CGFloat height) { minimumLineHeight_ = height; }
    void setMaximumLineHeight(CGFloat height) { maximumLineHeight_ = height; }
    void setLineHeightMultiple(CGFloat multiple) { lineHeightMultiple_ = multiple; }

    // An immutable copy holding the current attributes.
    std::shared_ptr<Object> copy() const override { return std::make_shared<NSParagraphStyle>(*this); }
};

}  // namespace ovp
