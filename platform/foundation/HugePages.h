// HugePages: asks the kernel to back a large buffer that is about to be filled with 2 MiB
// pages. The first touch of each fresh 4 KiB page costs a page fault (in a virtual machine the
// host's as well): the 12,000 of a 48 MB buffer took longer than decoding the data put in it.
// Only a hint: the buffer's contents and owner stay as they are, and a kernel without
// transparent huge pages ignores it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace ovp {

class HugePages {
public:
    static constexpr size_t kPageSize = size_t{2} << 20;
    // Smaller buffers are left alone: few faults to save, and a huge page could hold more
    // memory than the buffer needs.
    static constexpr size_t kSmallest = 4 * kPageSize;

    // Advises the whole huge pages inside [data, data + size), memory the caller owns.
    static void advise(void* data, size_t size) {
        if (size < kSmallest) return;
        const uintptr_t start = reinterpret_cast<uintptr_t>(data);
        const uintptr_t begin = (start + kPageSize - 1) & ~(kPageSize - 1);
        const uintptr_t end = (start + size) & ~(kPageSize - 1);
        if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
};

}  // namespace ovp
