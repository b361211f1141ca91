// NSParagraphStyle: the default style, copies and selectors.
#include "platform/ui/text/NSParagraphStyle.h"

#include "platform/foundation/StringReadings.h"
#include "platform/ui/text/NSMutableParagraphStyle.h"

namespace ovp {

// Makes paragraph styles and compares and prints them, and binds the class to its selectors.
// Changing a style starts from defaultParagraphStyle or another style, goes through mutableCopy
// and ends in the setters of the mutable class.
OVP_DEFINE_CLASS(NSParagraphStyle) {
    builder.method("alignment", OVP_IMPL(alignment))
        .method("lineSpacing", OVP_IMPL(lineSpacing))
        .method("lineBreakMode", OVP_IMPL(lineBreakMode))
        .method("mutableCopy", OVP_IMPL(mutableCopy))
        .classMethod("defaultParagraphStyle", &NSParagraphStyle::defaultParagraphStyle);
}

std::shared_ptr<NSParagraphStyle> NSParagraphStyle::defaultParagraphStyle() {
    // Each call makes a new object, so no two callers share one.
    return std::make_shared<NSParagraphStyle>();
}

std::shared_ptr<NSMutableParagraphStyle> NSParagraphStyle::mutableCopy() const {
    return std::make_shared<NSMutableParagraphStyle>(*this);
}

bool NSParagraphStyle::isEqual(const NSParagraphStyle& o) const {
    // All ten fields count and the numbers are compared exactly; a field added to the class has to
    // be added here too.
    return alignment_ == o.alignment_ && lineSpacing_ == o.lineSpacing_ && paragraphSpacing_ == o.paragraphSpacing_ &&
           lineBreakMode_ == o.lineBreakMode_ && firstLineHeadIndent_ == o.firstLineHeadIndent_ &&
           headIndent_ == o.headIndent_ && tailIndent_ == o.tailIndent_ &&
           minimumLineHeight_ == o.minimumLineHeight_ && maximumLineHeight_ == o.maximumLineHeight_ &&
           lineHeightMultiple_ == o.lineHeightMultiple_;
}

std::string NSParagraphStyle::description() const {
    // The enumerations print as numbers, so Natural alignment shows as 4.
    return Object::description() + " Alignment " + std::to_string(static_cast<int64_t>(alignment_)) +
           ", LineSpacing " + readings::shortestRealText(lineSpacing_) + ", LineBreakMode " +
           std::to_string(static_cast<int64_t>(lineBreakMode_));
}

}  // namespace ovp
