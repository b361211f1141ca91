// NSAttributedString: runs kept in UTF-16 positions over UTF-8 text.
#include "platform/ui/text/NSAttributedString.h"

#include <algorithm>

#include "platform/ui/text/NSMutableAttributedString.h"

namespace ovp {

namespace {

// UTF-16 units of the code point starting with this lead byte.
uint64_t unitsForLead(unsigned char lead) { return lead >= 0xF0 ? 2 : 1; }

// Judges by the lead byte alone: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and 0xF0 gives 4. The
// result is never 0, so the scanning loops always advance. The bytes that follow are not checked,
// so a sequence cut off at the end of the text can reach past it.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;  // a stray continuation byte counts on its own
}

}  // namespace

OVP_DEFINE_CLASS(NSAttributedString) {
    builder.method("string", OVP_IMPL(string))
        .method("length", OVP_IMPL(length))
        .method("mutableCopy", OVP_IMPL(mutableCopy));
}

// length_ is computed from text_, not from the moved-from parameter, so text_ must be the earlier
// declared member.
NSAttributedString::NSAttributedString(std::string text, const Dictionary& attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    // Empty text gets no run, so its attributes are dropped and runs_ holds no zero-length entry.
    if (length_ > 0) runs_.push_back({{0, length_}, attributes});
}

// Code points of four UTF-8 bytes count as two units, all others as one: text made of a 1, a 2 and
// a 4 byte sequence has 7 bytes and 4 units.
uint64_t NSAttributedString::utf16Length(std::string_view text) {
    uint64_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        units += unitsForLead(lead);
        i += sequenceLength(lead);
    }
    return units;
}

// Walks from the start, so the cost grows with the index. An index inside a surrogate pair falls
// back to the start of its code point: with "a", a 4 byte character and "b", index 2 gives byte 1
// and index 3 gives byte 5. An index past the end gives the text's size.
size_t NSAttributedString::utf8Offset(std::string_view text, uint64_t utf16Index) {
    uint64_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const uint64_t next = units + unitsForLead(lead);
        if (next > utf16Index) break;  // the index lies in or before this code point
        units = next;
        // The clamp keeps a truncated last sequence from producing an offset beyond the text,
        // which substr and replace would reject with an exception.
        i = std::min(text.size(), i + sequenceLength(lead));
    }
    return i;
}

// The search runs on bytes, and the match is then converted to UTF-16 positions. Finding "b" after
// a 4 byte character and "a" hits byte 5, and the answer is {3, 1}. An empty needle counts as not
// found.
NSRange NSAttributedString::rangeOfString(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return {NSNotFound, 0};
    const size_t found = haystack.find(needle);
    if (found == std::string_view::npos) return {NSNotFound, 0};
    return {utf16Length(haystack.substr(0, found)), utf16Length(needle)};
}

// Searches the runs in order. An index that no run contains, as with any index into an empty
// string, gives empty attributes and an effective range of {NSNotFound, 0}.
Dictionary NSAttributedString::attributesAtIndex(uint64_t index, NSRange* effectiveRange) const {
    for (const Run& run : runs_) {
        if (run.range.containsLocation(index)) {
            if (effectiveRange) *effectiveRange = run.range;
            return run.attributes;
        }
    }
    if (effectiveRange) *effectiveRange = {NSNotFound, 0};
    return {};
}

Value NSAttributedString::attributeAtIndex(std::string_view name, uint64_t index, NSRange* effectiveRange) const {
    return attributesAtIndex(index, effectiveRange).get(name);
}

NSRange NSAttributedString::rangeOfString(std::string_view text) const { return rangeOfString(text_, text); }

std::string NSAttributedString::substringWithRange(const NSRange& range) const {
    // The second test rejects a range whose end has wrapped round below its start.
    if (range.max() > length_ || range.max() < range.location) return {};
    const size_t begin = utf8Offset(text_, range.location);
    const size_t end = utf8Offset(text_, range.max());
    return text_.substr(begin, end - begin);
}

// Each run is cut to its overlap with the range and shifted to start from the new string's zero:
// run {2, 5} under range {4, 6} becomes {0, 3}. A range out of bounds gives nullptr, where
// substringWithRange gives an empty string.
std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(const NSRange& range) const {
    if (range.max() > length_ || range.max() < range.location) return nullptr;
    auto result = std::make_shared<NSAttributedString>();
    result->text_ = substringWithRange(range);
    result->length_ = range.length;
    for (const Run& run : runs_) {
        const uint64_t begin = std::max(run.range.location, range.location);
        const uint64_t end = std::min(run.range.max(), range.max());
        if (begin < end) result->runs_.push_back({{begin - range.location, end - begin}, run.attributes});
    }
    result->normalize();
    return result;
}

// Comparing run by run works because normalize merges equal neighbours, so the same attributes
// over the same text are not split differently.
bool NSAttributedString::isEqualToAttributedString(const NSAttributedString& other) const {
    if (text_ != other.text_ || runs_.size() != other.runs_.size()) return false;
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].range != other.runs_[i].range || !(runs_[i].attributes == other.runs_[i].attributes)) return false;
    }
    return true;
}

std::shared_ptr<NSMutableAttributedString> NSAttributedString::mutableCopy() const {
    return std::make_shared<NSMutableAttributedString>(*this);
}

// Each run is written as its text followed by its attributes in braces, such as "Hi{ name = value;
// }". Objects supply their own description, other values their string form.
std::string NSAttributedString::description() const {
    std::string result;
    for (const Run& run : runs_) {
        result += substringWithRange(run.range) + "{";
        for (const auto& [name, value] : run.attributes) {
            const auto object = value.object();
            result += " " + name + " = " + (object ? object->description() : value.stringValue()) + ";";
        }
        result += " }";
    }
    return result;
}

bool NSAttributedString::replaceCharacters(const NSRange& range, std::string_view text) {
    if (range.max() > length_ || range.max() < range.location) return false;
    // The new text's attributes: the first replaced character's, else the one before.
    Dictionary attributes;
    if (length_ > 0) {
        // An insertion continues the text before it: at 5 it takes the attributes of character 4,
        // and at 0 those of the first character. Inserting into an empty string leaves them empty.
        const uint64_t from = range.length > 0 || range.location == 0 ? range.location : range.location - 1;
        attributes = attributesAtIndex(std::min(from, length_ - 1));
    }
    // Both offsets must be taken before text_ changes, since they are counted on the old text.
    const size_t begin = utf8Offset(text_, range.location);
    const size_t end = utf8Offset(text_, range.max());
    text_.replace(begin, end - begin, text);
    const uint64_t inserted = utf16Length(text);

    // The new list is the parts before the range, the inserted text, then the parts after it. Only
    // lengths matter here, as normalize works out the locations. With runs A {0, 3} and B {3, 3},
    // replacing {2, 2} by "x" gives lengths 2 of A, 1 of A and 2 of B, which become A {0, 3} and B
    // {3, 2}.
    std::vector<Run> runs;
    for (const Run& run : runs_) {
        if (run.range.location < range.location) {
            const uint64_t keep = std::min(run.range.max(), range.location) - run.range.location;
            runs.push_back({{0, keep}, run.attributes});
        }
    }
    if (inserted > 0) runs.push_back({{0, inserted}, attributes});
    for (const Run& run : runs_) {
        if (run.range.max() > range.max()) {
            const uint64_t from = std::max(run.range.location, range.max());
            runs.push_back({{0, run.range.max() - from}, run.attributes});
        }
    }
    runs_ = std::move(runs);
    normalize();
    length_ = utf16Length(text_);
    return true;
}

// An empty range within bounds succeeds without calling edit. Otherwise edit is called once for
// each run the range touches, possibly several times, and it must not alter this string, whose
// runs are being walked.
bool NSAttributedString::editAttributes(const NSRange& range, const std::function<void(Dictionary&)>& edit) {
    if (range.max() > length_ || range.max() < range.location) return false;
    if (range.length == 0) return true;
    std::vector<Run> runs;
    for (const Run& run : runs_) {
        const uint64_t begin = run.range.location;
        const uint64_t end = run.range.max();
        // Clamping splits a run into up to three pieces: run {0, 10} with range {3, 4} gives
        // lengths 3, 4 and 3. For a run wholly outside the range both cuts land on the same edge,
        // so it is copied whole by the first or the last push.
        const uint64_t cutBegin = std::clamp(range.location, begin, end);
        const uint64_t cutEnd = std::clamp(range.max(), begin, end);
        if (cutBegin > begin) runs.push_back({{0, cutBegin - begin}, run.attributes});
        if (cutEnd > cutBegin) {
            // The edit works on a copy, because the pieces on either side still need the original
            // attributes.
            Dictionary changed = run.attributes;
            edit(changed);
            runs.push_back({{0, cutEnd - cutBegin}, std::move(changed)});
        }
        if (end > cutEnd) runs.push_back({{0, end - cutEnd}, run.attributes});
    }
    runs_ = std::move(runs);
    normalize();
    return true;
}

void NSAttributedString::append(const NSAttributedString& other) {
    text_ += other.text_;
    // Only lengths are carried over; normalize places them after the existing runs and joins the
    // two at the seam if their attributes match.
    for (const Run& run : other.runs_) runs_.push_back({{0, run.range.length}, run.attributes});
    length_ += other.length_;
    normalize();
}

// Restores the rule the other methods rely on: runs follow one another from 0 without gaps, none
// is empty and no two neighbours have equal attributes. Locations coming in are ignored; order and
// length decide. Lengths 2 of A, 0 of B and 3 of A become one run A {0, 5}, since the empty run is
// dropped before neighbours are compared.
void NSAttributedString::normalize() {
    std::vector<Run> merged;
    uint64_t position = 0;
    for (Run& run : runs_) {
        if (run.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back({{position, run.range.length}, std::move(run.attributes)});
        }
        position += run.range.length;
    }
    runs_ = std::move(merged);
}

}  // namespace ovp
