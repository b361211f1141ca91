// Finds the matches of an input for the LZFSE block encoder: a hash of the 4 bytes at each
// position selects a bucket of the 4 most recent positions with that hash; the candidate
// matching most bytes (at least 4) is extended backwards over pending literals. A match of
// 40 bytes or more is taken at once; a shorter one is kept pending, and if it is shorter than
// 8 bytes the next position is searched too, where a longer match replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovp::lzfse {

class LzfseBlockEncoder;

class LzfseMatchFinder {
public:
    LzfseMatchFinder();
    ~LzfseMatchFinder();
    LzfseMatchFinder(const LzfseMatchFinder&) = delete;
    LzfseMatchFinder& operator=(const LzfseMatchFinder&) = delete;

    // Feeds all of data[0, size) to `blocks` as literals and matches (and finishes it).
    void encode(const uint8_t* data, size_t size, LzfseBlockEncoder& blocks);

private:
    struct Table;
    std::unique_ptr<Table> table_;
};

}  // namespace ovp::lzfse
