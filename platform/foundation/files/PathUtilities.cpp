// NSString's path operations on path text (see PathUtilities.h).
#include "platform/foundation/files/PathUtilities.h"

namespace ovp {

// Handles paths purely as text, without touching the file system, so "." and ".." stay as they
// are. Every operation first brings its input, or its joined result, into one form with single
// slashes and no trailing one: "//a///b/" becomes "/a/b". The searches for the last slash or dot
// rely on that form.
std::string PathUtilities::standardizedSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    // The length test keeps the root "/" from becoming empty.
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string PathUtilities::lastPathComponent(std::string_view path) {
    std::string fixed = standardizedSlashes(path);
    if (fixed == "/") return fixed;
    size_t slash = fixed.rfind('/');
    return slash == std::string::npos ? fixed : fixed.substr(slash + 1);
}

std::string PathUtilities::pathExtension(std::string_view path) {
    std::string last = lastPathComponent(path);
    size_t dot = last.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".rc" gives "", while "a.tar.gz" gives
    // "gz".
    if (dot == std::string::npos || dot == 0 || last == "/") return "";
    return last.substr(dot + 1);
}

std::string PathUtilities::stringByDeletingPathExtension(std::string_view path) {
    std::string fixed = standardizedSlashes(path);
    size_t slash = fixed.rfind('/');
    size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = fixed.rfind('.');
    // The dot must lie inside the last component and not start it. In "/a.b/c" the dot is at 2 and
    // the component starts at 5, so nothing is cut.
    if (dot == std::string::npos || dot <= componentStart) return fixed;
    return fixed.substr(0, dot);
}

std::string PathUtilities::stringByDeletingLastPathComponent(std::string_view path) {
    std::string fixed = standardizedSlashes(path);
    if (fixed == "/") return fixed;
    size_t slash = fixed.rfind('/');
    if (slash == std::string::npos) return "";
    // The parent of "/a" is the root, where the general cut would give "".
    if (slash == 0) return "/";
    return fixed.substr(0, slash);
}

std::string PathUtilities::stringByAppendingPathComponent(std::string_view path, std::string_view component) {
    // Joining onto an empty path would turn the relative "a" into "/a".
    if (path.empty()) return standardizedSlashes(component);
    if (component.empty()) return standardizedSlashes(path);
    std::string joined(path);
    joined.push_back('/');
    joined.append(component);
    return standardizedSlashes(joined);
}

std::string PathUtilities::stringByAppendingPathExtension(std::string_view path, std::string_view extension) {
    std::string fixed = standardizedSlashes(path);
    if (extension.empty()) return fixed;
    fixed.push_back('.');
    fixed.append(extension);
    return fixed;
}

}  // namespace ovp
