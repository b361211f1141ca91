// NSIndexPath: the (section, row) address of a table row. A runtime object so that it can
// travel in Values (specifier properties, messages by selector); two index paths are equal
// when their section and row are (isEqual:), not only when they are the same object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {

class NSIndexPath : public Object {
    OVP_CLASS(NSIndexPath, Object)
public:
    NSIndexPath() = default;
    NSIndexPath(int64_t section, int64_t row) : section_(section), row_(row) {}

    // indexPathForRow:inSection: (row first, as the platform names it).
    static std::shared_ptr<NSIndexPath> indexPathForRow(int64_t row, int64_t section) {
        return std::make_shared<NSIndexPath>(section, row);
    }
    static std::shared_ptr<NSIndexPath> indexPathForItem(int64_t item, int64_t section) {
        return indexPathForRow(item, section);
    }

    int64_t section() const { return section_; }
    int64_t row() const { return row_; }
    int64_t item() const { return row_; }

    bool isEqual(const NSIndexPath& other) const { return section_ == other.section_ && row_ == other.row_; }
    bool operator==(const NSIndexPath& other) const { return isEqual(other); }
    // Section first, then row: -1, 0 or 1 (compare:).
    int compare(const NSIndexPath& other) const;
    bool operator<(const NSIndexPath& other) const { return compare(other) < 0; }

    // Null-safe equality of two references: both null, or both present and equal.
    static bool equal(const std::shared_ptr<NSIndexPath>& a, const std::shared_ptr<NSIndexPath>& b);

    // "<NSIndexPath: 0x...> {length = 2, path = 0 - 1}"
    std::string description() const override;
    std::shared_ptr<Object> copy() const override { return std::make_shared<NSIndexPath>(section_, row_); }

private:
    int64_t section_ = 0;
    int64_t row_ = 0;
};

}  // namespace ovp
