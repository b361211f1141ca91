// UrlComponents: NSURLComponents, the parser of URL text into its parts (RFC 3986) that Url
// is built on. Web addresses ("https://user@host:8080/a/b?q=1#top"), opaque ones such as
// "mailto:dev@example.com?subject=Hi" (their path is "dev@example.com") and relative
// references ("fonts/a.ttf") parse; text with characters a URL cannot hold (spaces, non-ASCII,
// a second "#", a malformed "%" escape) does not, as Foundation's componentsWithString: gives nil.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovp {

// One "name=value" item of a query, both percent-decoded. An item without "=" has no value.
struct UrlQueryItem {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const UrlQueryItem&) const = default;
};

class UrlComponents {
public:
    // Longest URL text accepted; longer text is refused like malformed text.
    static constexpr size_t kMaximumLength = 1u << 20;

    static std::optional<UrlComponents> componentsWithString(std::string_view text);

    // Decoded parts, absent where the text has none (a "%" escape that does not decode to
    // UTF-8 leaves the part as written).
    const std::optional<std::string>& scheme() const { return scheme_; }
    std::optional<std::string> user() const;
    std::optional<std::string> password() const;
    std::optional<std::string> host() const;
    std::optional<int> port() const { return port_; }
    std::string path() const;
    std::optional<std::string> query() const;
    std::optional<std::string> fragment() const;

    // The parts as they stand in the text.
    const std::optional<std::string>& percentEncodedUser() const { return user_; }
    const std::optional<std::string>& percentEncodedPassword() const { return password_; }
    const std::optional<std::string>& percentEncodedHost() const { return host_; }
    const std::string& percentEncodedPath() const { return path_; }
    const std::optional<std::string>& percentEncodedQuery() const { return query_; }
    const std::optional<std::string>& percentEncodedFragment() const { return fragment_; }

    // The query split at "&" and each item at its first "="; names and values are
    // percent-decoded ("+" stays "+"). Absent when the URL has no query; an empty query
    // gives no items.
    std::optional<std::vector<UrlQueryItem>> queryItems() const;

    // Whether the text had an authority ("//host").
    bool hasAuthority() const { return hasAuthority_; }

    // The URL text put back together from the parts.
    std::string string() const;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> user_;
    std::optional<std::string> password_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
    bool hasAuthority_ = false;
};

}  // namespace ovp
