// NSMutableAttributedString: the attribute and character changes.
#include "platform/ui/text/NSMutableAttributedString.h"

namespace ovp {

// Turns each attribute change into a small edit of a dictionary, which editAttributes in the base
// class applies over the range, while character changes go to replaceCharacters. Both answer false
// and change nothing for a range outside the text, and that answer goes straight back to the
// caller.
OVP_DEFINE_CLASS(NSMutableAttributedString) {
    builder.method("addAttribute:value:range:", OVP_IMPL(addAttribute))
        .method("addAttributes:range:", OVP_IMPL(addAttributes))
        .method("setAttributes:range:", OVP_IMPL(setAttributes))
        .method("removeAttribute:range:", OVP_IMPL(removeAttribute))
        .method("replaceCharactersInRange:withString:", OVP_IMPL(replaceCharactersInRange));
}

bool NSMutableAttributedString::addAttribute(const std::string& name, const Value& value, const NSRange& range) {
    return editAttributes(range, [&](Dictionary& attributes) { attributes.set(name, value); });
}

bool NSMutableAttributedString::addAttributes(const Dictionary& added, const NSRange& range) {
    return editAttributes(range, [&](Dictionary& attributes) {
        // Attributes whose names are not in `added` keep their values.
        for (const auto& [name, value] : added) attributes.set(name, value);
    });
}

bool NSMutableAttributedString::setAttributes(const Dictionary& replacement, const NSRange& range) {
    // The whole dictionary is replaced, so an empty replacement clears the range's attributes.
    return editAttributes(range, [&](Dictionary& attributes) { attributes = replacement; });
}

bool NSMutableAttributedString::removeAttribute(std::string_view name, const NSRange& range) {
    return editAttributes(range, [&](Dictionary& attributes) { attributes.remove(name); });
}

bool NSMutableAttributedString::replaceCharactersInRange(const NSRange& range, std::string_view text) {
    return replaceCharacters(range, text);
}

}  // namespace ovp
