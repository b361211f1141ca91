// NSString's path operations (lastPathComponent, pathExtension, stringByDeletingPathExtension,
// stringByDeletingLastPathComponent, stringByAppendingPathComponent,
// stringByAppendingPathExtension) on UTF-8 path text. They work on the text alone and never
// touch the file system; repeated slashes count as one and a trailing slash is ignored.
#pragma once

#include <string>
#include <string_view>

namespace ovp {

class PathUtilities {
public:
    // "/tmp/scratch.tiff" -> "scratch.tiff", "/tmp/" -> "tmp", "/" -> "/", "" -> "".
    static std::string lastPathComponent(std::string_view path);
    // The text after the last "." of the last component: "a/b.tar.gz" -> "gz". A component
    // that only starts with a dot (".DS_Store") or has none has no extension.
    static std::string pathExtension(std::string_view path);
    // "/tmp/scratch.tiff" -> "/tmp/scratch", "/tmp/" -> "/tmp", ".tiff" -> ".tiff".
    static std::string stringByDeletingPathExtension(std::string_view path);
    // "/tmp/scratch.tiff" -> "/tmp", "/tmp" -> "/", "scratch" -> "".
    static std::string stringByDeletingLastPathComponent(std::string_view path);
    // "/tmp" + "x" -> "/tmp/x", "" + "x" -> "x".
    static std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
    // "/tmp/scratch" + "tiff" -> "/tmp/scratch.tiff".
    static std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension);
    // Repeated slashes made one and the trailing slash removed ("/" stays "/").
    static std::string standardizedSlashes(std::string_view path);
};

}  // namespace ovp
