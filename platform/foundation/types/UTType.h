// UTType: the system's type database, as far as the library asks it: the type a file-name
// extension names, and that type's preferred MIME type. The host's table of MIME types,
// Debian's "/etc/mime.types" (package media-types), is the database: a type is known when
// the table lists the extension, and its preferred MIME type is the first one listing it.
//
// Identifiers of types made from a tag are dynamic ones that carry the tag
// ("dyn.ext.png"); they are only meant to be handed back to UTTypeCopyPreferredTagWithClass.
//
// The table is read once, on first use; a table that is missing or unreadable knows no
// types. Process-wide and safe from any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ovp {

inline constexpr const char* kUTTagClassFilenameExtension = "public.filename-extension";
inline constexpr const char* kUTTagClassMIMEType = "public.mime-type";

// The preferred identifier of the type that the tag of the class names (the conforming
// type is not consulted); nothing for a tag class the database does not know.
std::optional<std::string> UTTypeCreatePreferredIdentifierForTag(std::string_view tagClass, std::string_view tag);

// The type's preferred tag of the class; nothing when the type has none.
std::optional<std::string> UTTypeCopyPreferredTagWithClass(std::string_view identifier, std::string_view tagClass);

class UTTypeDatabase {
public:
    static constexpr const char* kDefaultTablePath = "/etc/mime.types";

    // The MIME type listed for an extension (compared without regard to case).
    static std::optional<std::string> mimeTypeForExtension(std::string_view extension);
    // Reads another table instead (tests); an empty path goes back to the default.
    static void setTablePath(const std::filesystem::path& path);
};

}  // namespace ovp
