// Percent-encoding of URL parts: Foundation's addingPercentEncoding with the URL character
// sets, removingPercentEncoding, and the two encodings a query value needs (a plain query
// value and the application/x-www-form-urlencoded form a POST body uses).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovp {

// Foundation's URL character sets: the bytes a part of a URL may carry unencoded.
enum class UrlAllowedCharacters {
    Query,     // URLQueryAllowedCharacterSet: unreserved, sub-delims, ":@/?"
    Fragment,  // URLFragmentAllowedCharacterSet: the same as Query
    Path,      // URLPathAllowedCharacterSet: unreserved, sub-delims but ';', ":@/"
    Host,      // URLHostAllowedCharacterSet: unreserved, sub-delims, ":[]"
    User,      // URLUserAllowedCharacterSet: unreserved, sub-delims
    Password,  // URLPasswordAllowedCharacterSet: unreserved, sub-delims
};

class PercentEncoding {
public:
    // Every UTF-8 byte outside the set becomes "%XX" (upper-case hex).
    static std::string addingPercentEncoding(std::string_view text, UrlAllowedCharacters allowed);

    // Decodes every "%XX"; nothing (as Foundation's nil) when an escape is malformed or the
    // decoded bytes are not UTF-8.
    static std::optional<std::string> removingPercentEncoding(std::string_view text);

    // A value to put between "=" and "&" of a query: everything but the unreserved
    // characters (letters, digits, "-._~") is encoded, so "&", "=", "+", "#" and "%" survive.
    static std::string queryValue(std::string_view text);

    // The application/x-www-form-urlencoded serialisation of one name or value: letters,
    // digits and "*-._" stay, a space becomes "+", every other byte "%XX".
    static std::string formUrlEncoded(std::string_view text);

    // Whether the byte may appear unencoded in the given part.
    static bool isAllowed(unsigned char byte, UrlAllowedCharacters allowed);
    static bool isUnreserved(unsigned char byte);
    static bool isSubDelimiter(unsigned char byte);
};

}  // namespace ovp
