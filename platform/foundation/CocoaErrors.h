// The NSCocoaErrorDomain codes the platform's file stand-ins report, with Foundation's names
// and numbers, so that code written against Foundation compares the same codes.
#pragma once

#include <cstdint>

namespace ovp {

inline constexpr int64_t NSFileNoSuchFileError = 4;
inline constexpr int64_t NSFileLockingError = 255;
inline constexpr int64_t NSFileReadUnknownError = 256;
inline constexpr int64_t NSFileReadNoPermissionError = 257;
inline constexpr int64_t NSFileReadInvalidFileNameError = 258;
inline constexpr int64_t NSFileReadCorruptFileError = 259;
inline constexpr int64_t NSFileReadNoSuchFileError = 260;
inline constexpr int64_t NSFileReadTooLargeError = 263;
inline constexpr int64_t NSFileWriteUnknownError = 512;
inline constexpr int64_t NSFileWriteNoPermissionError = 513;
inline constexpr int64_t NSFileWriteInvalidFileNameError = 514;
inline constexpr int64_t NSFileWriteFileExistsError = 516;
inline constexpr int64_t NSFileWriteOutOfSpaceError = 640;
inline constexpr int64_t NSFileWriteVolumeReadOnlyError = 642;

}  // namespace ovp
