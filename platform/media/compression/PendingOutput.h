// Output that a backend has made but not yet handed out: the stream's destination is
// often smaller than what one step of a block codec produces.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/foundation/Value.h"
#include "platform/media/compression/CompressionStream.h"

namespace ovp {

class PendingOutput {
public:
    bool empty() const { return offset_ == bytes_.size(); }

    // Takes the bytes as the new pending output; only called when empty().
    void assign(Bytes bytes) {
        bytes_ = std::move(bytes);
        offset_ = 0;
    }
    void append(const uint8_t* data, size_t size) {
        if (empty()) {
            bytes_.clear();
            offset_ = 0;
        }
        bytes_.insert(bytes_.end(), data, data + size);
    }

    // Copies as much as fits into the stream's destination. True when nothing is left.
    bool drainInto(CompressionStream& stream) {
        size_t count = std::min(stream.dst_size, bytes_.size() - offset_);
        if (count > 0) {
            std::memcpy(stream.dst_ptr, bytes_.data() + offset_, count);
            stream.dst_ptr += count;
            stream.dst_size -= count;
            offset_ += count;
        }
        if (empty() && !bytes_.empty()) {
            Bytes().swap(bytes_);  // a large decoded block is not kept once handed out
            offset_ = 0;
        }
        return empty();
    }

private:
    Bytes bytes_;
    size_t offset_ = 0;
};

}  // namespace ovp
