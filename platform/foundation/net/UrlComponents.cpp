// The URL parser (see UrlComponents.h). Our own because Foundation's rules matter here:
// curl's URL API rewrites what it parses and refuses opaque URLs such as mailto.
#include "platform/foundation/net/UrlComponents.h"

#include "platform/foundation/text/PercentEncoding.h"

namespace ovp {
namespace {

// Splits URL text into parts and puts parts together again. Parsing first checks the characters
// and "%" escapes of the whole text, then peels parts off a shrinking view: the scheme from the
// front, the fragment and query from the back, then the authority, which leaves the path. One bad
// part refuses the whole text. Apart from the port, which becomes a number, parts are stored as
// written, and the decoded readings are worked out on each call.
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Bytes that may stand anywhere in URL text: unreserved, reserved, and "%" (checked apart).
bool isUrlCharacter(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (PercentEncoding::isUnreserved(byte) || PercentEncoding::isSubDelimiter(byte)) return true;
    switch (c) {
    case ':': case '/': case '?': case '#': case '[': case ']': case '@': case '%':
        return true;
    default:
        return false;
    }
}

// pchar without "%" (escapes were checked over the whole text already).
bool isPathCharacter(char c) {
    auto byte = static_cast<unsigned char>(c);
    return PercentEncoding::isUnreserved(byte) || PercentEncoding::isSubDelimiter(byte) || c == ':' ||
           c == '@' || c == '%';
}

// True for empty text, so an empty query, fragment, user info or host passes; where content is
// required, the caller tests for it separately.
bool allOf(std::string_view text, bool (*predicate)(char)) {
    for (char c : text) {
        if (!predicate(c)) return false;
    }
    return true;
}

// "#" is not in this set, which is what refuses a second "#": the fragment starts after the first
// one and may not hold another.
bool isQueryCharacter(char c) { return isPathCharacter(c) || c == '/' || c == '?'; }
bool isSegmentCharacter(char c) { return isPathCharacter(c) || c == '/'; }
bool isUserInfoCharacter(char c) {
    auto byte = static_cast<unsigned char>(c);
    return PercentEncoding::isUnreserved(byte) || PercentEncoding::isSubDelimiter(byte) || c == ':' || c == '%';
}
// Leaves out ":", so in "a:b:80" the port is split off at the last colon and the remaining host
// "a:b" is refused.
bool isRegNameCharacter(char c) {
    auto byte = static_cast<unsigned char>(c);
    return PercentEncoding::isUnreserved(byte) || PercentEncoding::isSubDelimiter(byte) || c == '%';
}
bool isIpLiteralCharacter(char c) { return isHex(c) || c == ':' || c == '.'; }

// A part that is present gives a value even when decoding fails, because the raw text is returned
// then. path() and queryItems() dereference the result and rely on this.
std::optional<std::string> decoded(const std::optional<std::string>& part) {
    if (!part) return std::nullopt;
    if (auto text = PercentEncoding::removingPercentEncoding(*part)) return text;
    return part;
}

}  // namespace

std::optional<UrlComponents> UrlComponents::componentsWithString(std::string_view text) {
    if (text.size() > kMaximumLength) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isUrlCharacter(text[i])) return std::nullopt;
        // The length test comes first so that the two reads after it stay inside the text: "%4" at
        // the end is refused, while "%41" at the end just fits.
        if (text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) {
            return std::nullopt;
        }
    }

    UrlComponents parts;
    std::string_view rest = text;

    // scheme ":" — only when the text before the first ":" is a scheme name.
    size_t colon = rest.find(':');
    // Text such as "1a:b" or ":b" gets no scheme here and is refused later by the first-segment
    // check. In "a/b:c" the "/" before the colon rules a scheme out, and the text parses as a
    // relative path.
    if (colon != std::string_view::npos && colon > 0 && isAlpha(rest[0])) {
        bool isScheme = true;
        for (size_t i = 1; i < colon; ++i) {
            char c = rest[i];
            if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') {
                isScheme = false;
                break;
            }
        }
        if (isScheme) {
            parts.scheme_ = std::string(rest.substr(0, colon));
            rest.remove_prefix(colon + 1);
        }
    }

    // The fragment is cut off before the query is looked for, since a fragment may hold "?":
    // "a#b?c" has the fragment "b?c" and no query.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        std::string_view fragment = rest.substr(hash + 1);
        if (!allOf(fragment, isQueryCharacter)) return std::nullopt;
        parts.fragment_ = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    // Only the first "?" divides; later ones belong to the query, so "a?b?c" has the query "b?c".
    size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        std::string_view query = rest.substr(question + 1);
        if (!allOf(query, isQueryCharacter)) return std::nullopt;
        parts.query_ = std::string(query);
        rest = rest.substr(0, question);
    }

    if (rest.substr(0, 2) == "//") {
        parts.hasAuthority_ = true;
        rest.remove_prefix(2);
        size_t slash = rest.find('/');
        // Without a slash the position is npos and substr takes everything, so "//host" is all
        // authority and its path is empty.
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);

        // Splitting at the last "@" leaves any earlier one in the user info, where the character
        // check refuses it.
        size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view userInfo = authority.substr(0, at);
            if (!allOf(userInfo, isUserInfoCharacter)) return std::nullopt;
            size_t separator = userInfo.find(':');
            // Divides at the first ":", so "a:b:c@h" gives user "a" and password "b:c". "a:@h" has
            // an empty password, "a@h" none.
            parts.user_ = std::string(userInfo.substr(0, separator));
            if (separator != std::string_view::npos) parts.password_ = std::string(userInfo.substr(separator + 1));
            authority.remove_prefix(at + 1);
        }

        std::string_view host = authority;
        std::string_view port;
        bool hasPort = false;
        // A bracketed literal has colons of its own, so it is taken out before a port is looked
        // for. "[::1]:80" gives the host "::1", stored without brackets, and the port "80".
        if (!authority.empty() && authority[0] == '[') {
            size_t close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view literal = authority.substr(1, close - 1);
            if (literal.empty() || !allOf(literal, isIpLiteralCharacter)) return std::nullopt;
            host = literal;
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                port = after.substr(1);
                hasPort = true;
            }
        } else {
            size_t portColon = authority.rfind(':');
            if (portColon != std::string_view::npos) {
                host = authority.substr(0, portColon);
                port = authority.substr(portColon + 1);
                hasPort = true;
            }
            if (!allOf(host, isRegNameCharacter)) return std::nullopt;
        }
        parts.host_ = std::string(host);
        // A colon with nothing after it is accepted and counts as no port.
        if (hasPort && !port.empty()) {
            // The limit of five digits keeps std::stoi from throwing: the largest input, "99999",
            // still fits an int and is then refused by the range check. Leading zeros pass, so
            // "00080" gives 80.
            if (port.size() > 5 || !allOf(port, isDigit)) return std::nullopt;
            int number = std::stoi(std::string(port));
            if (number > 65535) return std::nullopt;
            parts.port_ = number;
        }
        if (!rest.empty() && rest[0] != '/') return std::nullopt;
    } else if (!parts.scheme_ && !rest.empty()) {
        // A relative reference's first segment cannot hold ":" (it would be a scheme).
        std::string_view firstSegment = rest.substr(0, rest.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }
    if (!allOf(rest, isSegmentCharacter)) return std::nullopt;
    parts.path_ = std::string(rest);
    return parts;
}

std::optional<std::string> UrlComponents::user() const { return decoded(user_); }
std::optional<std::string> UrlComponents::password() const { return decoded(password_); }
std::optional<std::string> UrlComponents::host() const { return decoded(host_); }
std::optional<std::string> UrlComponents::query() const { return decoded(query_); }
std::optional<std::string> UrlComponents::fragment() const { return decoded(fragment_); }
std::string UrlComponents::path() const { return *decoded(path_); }

std::optional<std::vector<UrlQueryItem>> UrlComponents::queryItems() const {
    if (!query_) return std::nullopt;
    std::vector<UrlQueryItem> items;
    // Without this return the loop would add one item with an empty name for an empty query.
    if (query_->empty()) return items;
    std::string_view rest = *query_;
    while (true) {
        size_t amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        // Only the first "=" divides, so "a=b=c" has the value "b=c". "a=" has an empty value, and
        // "a" has none.
        size_t equals = item.find('=');
        UrlQueryItem entry;
        // Decoding comes after the splitting, so an escaped separator stays data: "a=x%26y" is one
        // item with the value "x&y".
        entry.name = *decoded(std::string(item.substr(0, equals)));
        if (equals != std::string_view::npos) entry.value = decoded(std::string(item.substr(equals + 1)));
        items.push_back(std::move(entry));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

std::string UrlComponents::string() const {
    std::string out;
    if (scheme_) out += *scheme_ + ":";
    if (hasAuthority_) {
        out += "//";
        if (user_) {
            out += *user_;
            if (password_) out += ":" + *password_;
            out += "@";
        }
        if (host_) {
            // A host name cannot hold ":", so a colon here means the host came from a bracketed
            // literal and needs its brackets back.
            bool literal = host_->find(':') != std::string::npos;
            out += literal ? "[" + *host_ + "]" : *host_;
        }
        // The port is written from its number, so "h:0080" comes back as "h:80" and "h:" as "h".
        if (port_) out += ":" + std::to_string(*port_);
    }
    out += path_;
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

}  // namespace ovp
