// HttpUrlResponse: NSHTTPURLResponse, the reply's head as a data task's completion sees it:
// the final URL (after every redirect the session followed), the status code and the header
// fields of the final reply. UrlReply pairs it with the body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"

namespace ovp {

class HttpUrlResponse {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;

    HttpUrlResponse(Url url, int64_t statusCode, HeaderFields headers)
        : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headers)) {}

    const Url& URL() const { return url_; }
    int64_t statusCode() const { return statusCode_; }
    const HeaderFields& allHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
    // The Content-Type without parameters, lower case ("text/html"); nothing without one.
    std::optional<std::string> MIMEType() const;
    // Content-Length, or -1 when the reply did not say.
    int64_t expectedContentLength() const;

private:
    Url url_;
    int64_t statusCode_ = 0;
    HeaderFields headers_;
};

// A reply as a whole: its head and its body.
struct UrlReply {
    HttpUrlResponse response;
    Bytes data;
};

}  // namespace ovp
