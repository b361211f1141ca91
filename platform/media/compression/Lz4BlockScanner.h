// Walks the sequences of one LZ4 block without decoding it: the exact decoded size, and
// a check that no match has offset 0 or reaches before the available history. liblz4
// offers neither: its safe decoder cannot tell "output buffer too small" from "corrupt",
// and it copies an offset-0 match from the output itself instead of refusing it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ovp {

class Lz4BlockScanner {
public:
    // nullopt for a malformed block, a bad offset or a decoded size beyond `limit`.
    // `history`: bytes of earlier output a match may reach into.
    static std::optional<size_t> decodedSize(const uint8_t* block, size_t size, size_t history, size_t limit);
};

}  // namespace ovp
