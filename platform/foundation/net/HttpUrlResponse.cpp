// NSHTTPURLResponse (see HttpUrlResponse.h).
#include "platform/foundation/net/HttpUrlResponse.h"

#include "platform/foundation/net/UrlRequest.h"

namespace ovp {

// Answers questions about a reply's header fields by scanning the stored list in order, with names
// compared regardless of case, so the first of several same-named fields wins. The media type and
// the length are worked out from that lookup on each call, and unusable text reads as absent or
// unknown.
std::optional<std::string> HttpUrlResponse::valueForHTTPHeaderField(std::string_view field) const {
    for (const auto& [name, value] : headers_) {
        if (UrlRequest::sameFieldName(name, field)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> HttpUrlResponse::MIMEType() const {
    auto type = valueForHTTPHeaderField("Content-Type");
    if (!type) return std::nullopt;
    std::string mime = type->substr(0, type->find(';'));
    while (!mime.empty() && (mime.back() == ' ' || mime.back() == '\t')) mime.pop_back();
    size_t start = mime.find_first_not_of(" \t");
    mime = start == std::string::npos ? "" : mime.substr(start);
    for (char& c : mime) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (mime.empty()) return std::nullopt;
    return mime;
}

int64_t HttpUrlResponse::expectedContentLength() const {
    auto length = valueForHTTPHeaderField("Content-Length");
    // Eighteen digits stay below the int64_t limit of about 9.2e18, so the sum below cannot
    // overflow; longer text counts as unknown.
    if (!length || length->empty() || length->size() > 18) return -1;
    int64_t value = 0;
    for (char c : *length) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace ovp
