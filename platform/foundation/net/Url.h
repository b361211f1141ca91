// Url: NSURL, an immutable parsed address. URLWithString: parses web, mailto and relative
// addresses (nothing for text that is no URL); fileURLWithPath: makes "file://" URLs from
// paths and path gives them back. Readings follow NSURL: path is percent-decoded without a
// trailing slash, query and fragment stay percent-encoded, lastPathComponent and
// pathExtension come from the path (so never include the query).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/net/UrlComponents.h"

namespace ovp {

class Url {
public:
    static std::optional<Url> URLWithString(std::string_view text);
    // An absolute path gives "file:///that/path" (percent-encoded); a relative one is taken
    // from the current directory. With isDirectory the URL ends in "/".
    static Url fileURLWithPath(std::string_view path, bool isDirectory = false);

    const std::string& absoluteString() const { return text_; }
    // NSURL's description: the absolute string.
    const std::string& description() const { return text_; }

    const std::optional<std::string>& scheme() const { return components_.scheme(); }
    std::optional<std::string> host() const { return components_.host(); }
    std::optional<int> port() const { return components_.port(); }
    std::optional<std::string> user() const { return components_.user(); }
    std::optional<std::string> password() const { return components_.password(); }
    // Decoded; "/a/b/" reads "/a/b", "/" stays "/"; "" when the URL has no path.
    std::string path() const;
    const std::optional<std::string>& query() const { return components_.percentEncodedQuery(); }
    const std::optional<std::string>& fragment() const { return components_.percentEncodedFragment(); }

    std::string lastPathComponent() const;
    std::string pathExtension() const;

    bool isFileURL() const;
    // http or https with a host: an address an HTTP session can fetch.
    bool isWebURL() const;

    const UrlComponents& components() const { return components_; }

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    Url(std::string text, UrlComponents components) : text_(std::move(text)), components_(std::move(components)) {}

    std::string text_;
    UrlComponents components_;
};

}  // namespace ovp
