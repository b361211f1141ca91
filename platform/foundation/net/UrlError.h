// The NSURLErrorDomain error codes the HTTP session reports transport failures with.
#pragma once

#include <cstdint>

namespace ovp {

// Gives the domain and the numbers that together identify a transport failure.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

// Unscoped with a 64-bit base, so the names convert to int64_t without a cast. The values match
// Foundation's constants and must not be renumbered.
enum UrlErrorCode : int64_t {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

}  // namespace ovp
