// HeldOutput: a verb's standard output held back until the verb knows it is whole, so that a
// conversion failing part-way puts nothing on standard output (which, unlike a file, cannot
// be taken back). Up to kMemoryBytes stay in memory; more goes on to an unnamed temporary file
// (gone with the process), so a large result costs no more memory than a small one.
// deliver() then writes it all and flushes; any failure there is the verb's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/foundation/Error.h"

namespace ovp::cli {

class HeldOutput {
public:
    static constexpr size_t kMemoryBytes = size_t{8} << 20;

    HeldOutput() = default;
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
    ~HeldOutput();

    // Keeps the bytes; an error when the temporary file cannot take them.
    Status append(std::span<const uint8_t> bytes);
    // Everything kept so far to `out`, flushed; an error naming what failed.
    Status deliver(std::FILE* out);

private:
    Status spill();

    std::string memory_;
    int spillFile_ = -1;
};

}  // namespace ovp::cli
