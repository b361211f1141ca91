// UrlSessionConfiguration: NSURLSessionConfiguration, how a session sends its requests. The
// default and the ephemeral configuration differ only in name here: a session of either kind
// keeps nothing between requests (no cookie store, no cache, nothing on disk), which is what
// the ephemeral one promises. Extra header fields go with every request unless the request
// sets the same field itself.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/foundation/Value.h"

namespace ovp {

class UrlSessionConfiguration {
public:
    static UrlSessionConfiguration defaultSessionConfiguration() { return UrlSessionConfiguration(false); }
    static UrlSessionConfiguration ephemeralSessionConfiguration() { return UrlSessionConfiguration(true); }

    bool isEphemeral() const { return ephemeral_; }

    // Field name to text value (other kinds are sent as their stringValue).
    const Dictionary& HTTPAdditionalHeaders() const { return headers_; }
    void setHTTPAdditionalHeaders(Dictionary headers) { headers_ = std::move(headers); }

    // Seconds without traffic before a request fails, unless the request sets its own.
    double timeoutIntervalForRequest() const { return requestTimeout_; }
    void setTimeoutIntervalForRequest(double seconds) { requestTimeout_ = seconds; }
    // Seconds a whole request (all its redirects) may take.
    double timeoutIntervalForResource() const { return resourceTimeout_; }
    void setTimeoutIntervalForResource(double seconds) { resourceTimeout_ = seconds; }

    // The largest reply body a session takes in; a longer one fails with
    // NSURLErrorDataLengthExceedsMaximum instead of filling memory.
    size_t maximumResponseSize() const { return maximumResponseSize_; }
    void setMaximumResponseSize(size_t bytes) { maximumResponseSize_ = bytes; }

private:
    explicit UrlSessionConfiguration(bool ephemeral) : ephemeral_(ephemeral) {}

    bool ephemeral_ = false;
    Dictionary headers_;
    double requestTimeout_ = 60.0;
    double resourceTimeout_ = 7 * 24 * 3600.0;
    size_t maximumResponseSize_ = size_t{256} << 20;
};

}  // namespace ovp
