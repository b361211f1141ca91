// UrlRequest: NSMutableURLRequest, what a data task sends: the URL, the method ("GET" unless
// set), header fields (names compared without regard to case, first spelling kept), a body
// and a timeout (seconds without any traffic before the request fails; 60 by default).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"

namespace ovp {

class UrlRequest {
public:
    using HeaderFields = std::vector<std::pair<std::string, std::string>>;
    static constexpr double kDefaultTimeoutInterval = 60.0;

    explicit UrlRequest(Url url) : url_(std::move(url)) {}
    static UrlRequest requestWithURL(Url url) { return UrlRequest(std::move(url)); }

    const Url& URL() const { return url_; }
    void setURL(Url url) { url_ = std::move(url); }

    const std::string& HTTPMethod() const { return method_; }
    void setHTTPMethod(std::string method);

    const HeaderFields& allHTTPHeaderFields() const { return headers_; }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
    // setValue:forHTTPHeaderField: replaces the field; nothing removes it.
    void setValue(std::optional<std::string> value, std::string_view field);
    // addValue:forHTTPHeaderField: appends to a field with ",".
    void addValue(const std::string& value, std::string_view field);

    const Bytes& HTTPBody() const { return body_; }
    void setHTTPBody(Bytes body) { body_ = std::move(body); }

    double timeoutInterval() const { return timeout_.value_or(kDefaultTimeoutInterval); }
    // Whether the timeout was set on the request (else the session's configuration decides).
    bool hasTimeoutInterval() const { return timeout_.has_value(); }
    void setTimeoutInterval(double seconds) { timeout_ = seconds; }

    static bool sameFieldName(std::string_view a, std::string_view b);

private:
    Url url_;
    std::string method_ = "GET";
    HeaderFields headers_;
    Bytes body_;
    std::optional<double> timeout_;
};

}  // namespace ovp
