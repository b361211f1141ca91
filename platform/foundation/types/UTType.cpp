// UTType: the mime.types table, read once into a map from extension to MIME type.
#include "platform/foundation/types/UTType.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/files/FileSystem.h"

namespace ovp {
namespace {

// Answers MIME type lookups from a text table that is loaded on first need, and turns tags into
// prefixed identifiers and back. Making an identifier only lowercases the tag and puts a prefix in
// front; the table comes into play when an extension's identifier is asked for its MIME type. The
// path and the loaded map sit in one mutex-guarded object. Lookups work on a shared pointer to an
// immutable map, so a change of path does not disturb one already running.
constexpr std::string_view kExtensionPrefix = "dyn.ext.";
constexpr std::string_view kMimePrefix = "dyn.mime.";
// A mime.types table is some tens of kilobytes.
constexpr size_t kMaximumTableSize = size_t{4} << 20;

// Folds ASCII letters only, whatever the locale; other bytes, UTF-8 sequences included, pass
// unchanged. Table keys and lookups both go through here, which is what makes them meet.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

using Table = std::map<std::string, std::string, std::less<>>;

// Lines "type/subtype ext ext ..."; "#" starts a comment; the first type listing an
// extension is its preferred one.
Table readTable(const std::filesystem::path& path) {
    Table table;
    auto bytes = FileSystem::readFile(path, kMaximumTableSize);
    // The empty table is cached like a full one, so a failed read is not tried again until
    // setTablePath() drops it.
    if (!bytes) return table;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find('\n', position);
        std::string_view line = text.substr(position, end == std::string_view::npos ? std::string_view::npos
                                                                                    : end - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        // Without a "#", find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::string_view type;
        size_t at = 0;
        while (at < line.size()) {
            // Counting "\r" as a separator keeps it off the last extension of a line that ends in
            // CRLF.
            const size_t start = line.find_first_not_of(" \t\r", at);
            if (start == std::string_view::npos) break;
            size_t stop = line.find_first_of(" \t\r", start);
            if (stop == std::string_view::npos) stop = line.size();
            const std::string_view word = line.substr(start, stop - start);
            at = stop;
            if (type.empty()) {
                // A line whose first word has no slash is skipped whole.
                if (word.find('/') == std::string_view::npos) break;
                type = word;
            } else {
                table.emplace(lowered(word), std::string(type));  // keeps the first
            }
        }
    }
    return table;
}

struct Database {
    std::mutex mutex;
    std::filesystem::path path = UTTypeDatabase::kDefaultTablePath;
    std::shared_ptr<const Table> table;
};

Database& database() {
    static Database shared;
    return shared;
}

std::shared_ptr<const Table> table() {
    Database& shared = database();
    std::lock_guard lock(shared.mutex);
    // Loading under the lock means that threads arriving together read the file once.
    if (!shared.table) shared.table = std::make_shared<const Table>(readTable(shared.path));
    return shared.table;
}

}  // namespace

std::optional<std::string> UTTypeDatabase::mimeTypeForExtension(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    auto types = table();
    auto found = types->find(lowered(extension));
    if (found == types->end()) return std::nullopt;
    return found->second;
}

void UTTypeDatabase::setTablePath(const std::filesystem::path& path) {
    Database& shared = database();
    std::lock_guard lock(shared.mutex);
    shared.path = path.empty() ? std::filesystem::path(kDefaultTablePath) : path;
    // Drops only this reference: lookups in progress keep the old map alive, and the next one
    // reads the new path.
    shared.table.reset();
}

std::optional<std::string> UTTypeCreatePreferredIdentifierForTag(std::string_view tagClass, std::string_view tag) {
    // The table is not asked, so an unlisted extension gets an identifier too: "PNG" gives
    // "dyn.ext.png".
    if (tagClass == kUTTagClassFilenameExtension) return std::string(kExtensionPrefix) + lowered(tag);
    if (tagClass == kUTTagClassMIMEType) return std::string(kMimePrefix) + lowered(tag);
    return std::nullopt;
}

std::optional<std::string> UTTypeCopyPreferredTagWithClass(std::string_view identifier, std::string_view tagClass) {
    if (tagClass != kUTTagClassMIMEType) return std::nullopt;
    // substr clamps to the text's length, so an identifier shorter than the prefix simply compares
    // unequal.
    if (identifier.substr(0, kMimePrefix.size()) == kMimePrefix) return std::string(identifier.substr(kMimePrefix.size()));
    if (identifier.substr(0, kExtensionPrefix.size()) == kExtensionPrefix) {
        return UTTypeDatabase::mimeTypeForExtension(identifier.substr(kExtensionPrefix.size()));
    }
    return std::nullopt;
}

}  // namespace ovp
