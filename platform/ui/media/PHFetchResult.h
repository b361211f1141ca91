// PHFetchResult: the assets a fetch found, in order.
#pragma once

#include <memory>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {

// Holds a list of shared assets taken over at construction, with no method that adds or removes
// entries, so a position found once stays valid; the assets themselves remain shared with the
// photo library.
class PHAsset;

class PHFetchResult : public Object {
    OVP_CLASS(PHFetchResult, Object)
public:
    PHFetchResult() = default;
    explicit PHFetchResult(std::vector<std::shared_ptr<PHAsset>> assets) : assets_(std::move(assets)) {}

    size_t count() const { return assets_.size(); }
    // nullptr outside the range.
    std::shared_ptr<PHAsset> objectAtIndex(size_t index) const { return index < assets_.size() ? assets_[index] : nullptr; }
    // Calling front() on an empty vector is undefined, hence the check first.
    std::shared_ptr<PHAsset> firstObject() const { return assets_.empty() ? nullptr : assets_.front(); }
    std::shared_ptr<PHAsset> lastObject() const { return assets_.empty() ? nullptr : assets_.back(); }
    const std::vector<std::shared_ptr<PHAsset>>& assets() const { return assets_; }

private:
    std::vector<std::shared_ptr<PHAsset>> assets_;
};

}  // namespace ovp
