// NSIndexPath: comparison, description and the selectors.
#include "platform/ui/tables/NSIndexPath.h"

namespace ovp {

// Gives index paths their order, equality and text, and exposes them to selectors. Rows are
// compared only within the same section, so (0, 9) comes before (1, 0). The selector forms accept
// null: isEqual: answers false and compare: answers 1, which places a real path after null.
OVP_DEFINE_CLASS(NSIndexPath) {
    builder.method("section", OVP_IMPL(section))
        .method("row", OVP_IMPL(row))
        .method("item", OVP_IMPL(item))
        .method("length", [](const NSIndexPath&) { return int64_t{2}; })
        .method("isEqual:",
                [](const NSIndexPath& self, const std::shared_ptr<NSIndexPath>& other) {
                    return other && self.isEqual(*other);
                })
        .method("compare:", [](const NSIndexPath& self, const std::shared_ptr<NSIndexPath>& other) {
            return other ? self.compare(*other) : 1;
        });
    builder.classMethod("indexPathForRow:inSection:", [](int64_t row, int64_t section) {
        return NSIndexPath::indexPathForRow(row, section);
    });
}

int NSIndexPath::compare(const NSIndexPath& other) const {
    if (section_ != other.section_) return section_ < other.section_ ? -1 : 1;
    if (row_ != other.row_) return row_ < other.row_ ? -1 : 1;
    return 0;
}

bool NSIndexPath::equal(const std::shared_ptr<NSIndexPath>& a, const std::shared_ptr<NSIndexPath>& b) {
    // Reached with at least one null: true when both are, false when only one is, so the
    // dereference below needs no further check.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

std::string NSIndexPath::description() const {
    return Object::description() + " {length = 2, path = " + std::to_string(section_) + " - " +
           std::to_string(row_) + "}";
}

}  // namespace ovp
