// Fuzz target: reading a share string (Base64, LZFSE, keyed archive, bundle checks) from
// arbitrary text. An accepted backup's name must be safe to use as a file name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/backup/OvPShareString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ovp::OvPShareStringReading reading = ovp::OvPShareString::read(text, "com.example.tweak");
    if (reading.accepted()) {
        const std::string& name = reading.backup->name;
        if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
            name.find_first_not_of('.') == std::string::npos) {
            __builtin_trap();
        }
    }
    if (reading.outcome == ovp::OvPShareStringOutcome::OtherTweak && !reading.alert) __builtin_trap();
    return 0;
}
