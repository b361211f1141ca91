// NSMutableURLRequest (see UrlRequest.h).
#include "platform/foundation/net/UrlRequest.h"

#include <algorithm>

namespace ovp {
namespace {

// Looks up and edits a request's header fields in an ordered list that holds at most one entry per
// name. setValue keeps that rule by replacing or erasing the entry it finds, and addValue goes
// through it, so both apply the same check on the text.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Header names and values must not carry line breaks or NULs: they would start a header of
// their own on the wire.
bool isSafeHeaderText(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

bool UrlRequest::sameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void UrlRequest::setHTTPMethod(std::string method) {
    if (method.empty()) method = "GET";
    method_ = std::move(method);
}

std::optional<std::string> UrlRequest::valueForHTTPHeaderField(std::string_view field) const {
    for (const auto& [name, value] : headers_) {
        if (sameFieldName(name, field)) return value;
    }
    return std::nullopt;
}

void UrlRequest::setValue(std::optional<std::string> value, std::string_view field) {
    auto found = std::find_if(headers_.begin(), headers_.end(),
                              [&](const auto& entry) { return sameFieldName(entry.first, field); });
    // Removal comes before the text check and does nothing when the field is not there.
    if (!value) {
        if (found != headers_.end()) headers_.erase(found);
        return;
    }
    // Refused text leaves the list as it was, including an earlier value of the field.
    if (field.empty() || !isSafeHeaderText(field) || !isSafeHeaderText(*value)) return;
    if (found != headers_.end()) {
        found->second = std::move(*value);
    } else {
        headers_.emplace_back(std::string(field), std::move(*value));
    }
}

void UrlRequest::addValue(const std::string& value, std::string_view field) {
    auto current = valueForHTTPHeaderField(field);
    // With "a" stored, adding "b" stores "a,b". If the added text is refused, the joined text is
    // too, and "a" stays.
    setValue(current ? *current + "," + value : value, field);
}

}  // namespace ovp
