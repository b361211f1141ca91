// NSURL (see Url.h).
#include "platform/foundation/net/Url.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/files/PathUtilities.h"
#include "platform/foundation/text/PercentEncoding.h"

namespace ovp {
namespace {

// Makes URLs from text or file paths and derives readings from the parsed parts. Both factories go
// through UrlComponents, and the object keeps its text beside the parts, so the absolute string is
// never a reassembly.
std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::optional<Url> Url::URLWithString(std::string_view text) {
    // The parser accepts empty text as an empty relative reference, so it has to be refused here.
    if (text.empty()) return std::nullopt;
    auto components = UrlComponents::componentsWithString(text);
    if (!components) return std::nullopt;
    return Url(std::string(text), std::move(*components));
}

Url Url::fileURLWithPath(std::string_view path, bool isDirectory) {
    std::string absolute(path);
    if (absolute.empty() || absolute[0] != '/') {
        std::error_code error;
        auto current = std::filesystem::current_path(error);
        // When the current directory cannot be read, the path is taken from the root instead.
        absolute = PathUtilities::stringByAppendingPathComponent(error ? "/" : current.string(), absolute);
    }
    std::string encoded = PercentEncoding::addingPercentEncoding(absolute, UrlAllowedCharacters::Path);
    if (isDirectory && (encoded.empty() || encoded.back() != '/')) encoded.push_back('/');
    std::string text = "file://" + encoded;
    auto components = UrlComponents::componentsWithString(text);
    // The encoded path holds only path characters, so this always parses.
    return Url(text, components.value_or(UrlComponents()));
}

std::string Url::path() const {
    std::string decoded = components_.path();
    // One slash goes at most, so "/a//" reads "/a/"; the size test keeps the root path from
    // becoming empty.
    if (decoded.size() > 1 && decoded.back() == '/') decoded.pop_back();
    return decoded;
}

std::string Url::lastPathComponent() const { return PathUtilities::lastPathComponent(path()); }

std::string Url::pathExtension() const { return PathUtilities::pathExtension(path()); }

bool Url::isFileURL() const { return scheme() && lowercase(*scheme()) == "file"; }

bool Url::isWebURL() const {
    if (!scheme()) return false;
    std::string name = lowercase(*scheme());
    return (name == "http" || name == "https") && components_.hasAuthority() && host() && !host()->empty();
}

}  // namespace ovp
