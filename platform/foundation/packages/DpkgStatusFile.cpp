// DpkgStatusFile: a line-by-line reader of the control-file format, one pass, no
// backtracking; each record is checked when its last line has been read.
#include "platform/foundation/packages/DpkgStatusFile.h"

#include <array>
#include <cstdint>
#include <utility>

namespace ovp {
namespace {

// Reads the package database text into records and maps the status words to enums and back. The
// parser walks the text once and collects fields into the current record; at a blank line or the
// end of the text, finish checks that record and fills in its want, flag and state. The first
// fault ends the parse with an error, so a caller gets either the whole list or none of it. The
// two word tables serve both directions, so a new enum value needs an entry here to be read or
// printed.
constexpr std::array<std::pair<DpkgWant, const char*>, 5> kWants{{
    {DpkgWant::Unknown, "unknown"},
    {DpkgWant::Install, "install"},
    {DpkgWant::Hold, "hold"},
    {DpkgWant::Deinstall, "deinstall"},
    {DpkgWant::Purge, "purge"},
}};

constexpr std::array<std::pair<DpkgState, const char*>, 8> kStates{{
    {DpkgState::NotInstalled, "not-installed"},
    {DpkgState::ConfigFiles, "config-files"},
    {DpkgState::HalfInstalled, "half-installed"},
    {DpkgState::Unpacked, "unpacked"},
    {DpkgState::HalfConfigured, "half-configured"},
    {DpkgState::TriggersAwaited, "triggers-awaited"},
    {DpkgState::TriggersPending, "triggers-pending"},
    {DpkgState::Installed, "installed"},
}};

// Carriage return counts as blank, so text with CRLF line ends parses too: the '\r' is trimmed
// from the end of values, and a line holding nothing else ends a record.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        // Folds ASCII capitals by hand, so the result does not depend on the locale: "multi-arch"
        // equals "Multi-Arch", while bytes above 0x7F must be identical.
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

// A field name: printable ASCII without ":" or spaces, not starting with "#" or "-".
bool isFieldName(std::string_view name) {
    if (name.empty() || name.front() == '#' || name.front() == '-') return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == ':') return false;
    }
    return true;
}

// A package name: letters, digits, "+-.", starting with a letter or digit, two characters
// at least. Debian wants lower case; device repositories carry names such as
// "com.example.MyTweak", so capitals are taken too.
bool isPackageName(std::string_view name) {
    if (name.size() < 2) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && (i == 0 || (c != '+' && c != '-' && c != '.'))) return false;
    }
    return true;
}

// The match is exact and case-sensitive: "Install" gives nullopt, which finish reports as a bad
// status.
template <typename Word, size_t N>
std::optional<Word> wordFor(const std::array<std::pair<Word, const char*>, N>& table, std::string_view text) {
    for (const auto& [word, spelling] : table) {
        if (text == spelling) return word;
    }
    return std::nullopt;
}

Error fault(size_t line, std::string_view package, const std::string& what) {
    std::string where = "line " + std::to_string(line);
    // A fault ahead of the Package field has no name to show, so the line number stands alone.
    if (!package.empty()) where += " (package \"" + std::string(package) + "\")";
    return Error(DpkgStatusFile::kErrorDomain, 1, "package database, " + where + ": " + what);
}

// Checks a finished record and reads its Status; `line` is the record's first line.
std::optional<Error> finish(DpkgRecord& record, size_t line) {
    auto package = record.field("Package");
    if (!package) return fault(line, "", "the record has no \"Package\" field");
    const std::string_view name = *package;
    if (!isPackageName(name)) return fault(line, "", "\"" + std::string(name) + "\" is not a package name");
    auto status = record.field("Status");
    if (!status) return fault(line, name, "the record has no \"Status\" field");
    // Splits a value such as "hold reinstreq half-installed" into three words, with any run of
    // blanks between them. A missing word comes out empty and so fits no accepted spelling; a
    // fourth one stays in rest. The test below refuses both.
    std::string_view words[3];
    std::string_view rest = *status;
    for (auto& word : words) {
        rest = trimmed(rest);
        const size_t end = rest.find_first_of(" \t");
        word = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    auto want = wordFor(kWants, words[0]);
    auto state = wordFor(kStates, words[2]);
    const bool okFlag = words[1] == "ok";
    const bool reinstall = words[1] == "reinstreq";
    if (!want || !state || (!okFlag && !reinstall) || !trimmed(rest).empty()) {
        return fault(line, name, "\"Status: " + std::string(*status) + "\" is not a package status");
    }
    // Set only after every check has passed, so a refused record keeps its previous values.
    record.want = *want;
    record.errorFlag = okFlag ? DpkgErrorFlag::Ok : DpkgErrorFlag::ReinstallRequired;
    record.state = *state;
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> DpkgRecord::field(std::string_view name) const {
    // A linear scan; parse refuses repeated names, so the first hit is the only one in a parsed
    // record. The view points into the record and must not outlive that field's value.
    for (const auto& field : fields) {
        if (sameName(field.name, name)) return std::string_view(field.value);
    }
    return std::nullopt;
}

std::string_view DpkgRecord::package() const {
    return field("Package").value_or("");
}

std::string_view DpkgRecord::version() const {
    return field("Version").value_or("");
}

std::string_view DpkgRecord::architecture() const {
    return field("Architecture").value_or("");
}

std::string_view DpkgRecord::synopsis() const {
    const std::string_view description = field("Description").value_or("");
    return description.substr(0, description.find('\n'));
}

Result<std::vector<DpkgRecord>> DpkgStatusFile::parse(std::string_view text) {
    if (text.size() > kMaximumSize) {
        return Error(kErrorDomain, 2, "package database: larger than " + std::to_string(kMaximumSize) + " bytes");
    }
    std::vector<DpkgRecord> records;
    DpkgRecord current;
    size_t recordLine = 0;  // first line of the current record, 0 between records
    size_t lineNumber = 0;
    size_t position = 0;
    while (position < text.size()) {
        const size_t end = text.find('\n', position);
        const std::string_view line =
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position);
        position = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNumber;

        if (trimmed(line).empty()) {
            // Leading and repeated blank lines find no open record and are ignored, so no empty
            // record is ever checked.
            if (recordLine != 0) {
                if (auto error = finish(current, recordLine)) return *error;
                records.push_back(std::move(current));
                // The move leaves the old object with unspecified contents, so a fresh one is
                // needed before the next field is stored.
                current = DpkgRecord();
                recordLine = 0;
            }
            continue;
        }
        if (line.find('\0') != std::string_view::npos) {
            return fault(lineNumber, current.package(), "the line holds a NUL byte");
        }
        if (line.front() == ' ' || line.front() == '\t') {
            if (recordLine == 0 || current.fields.empty()) {
                return fault(lineNumber, "", "a continuation line comes before any field");
            }
            // Continuation lines keep their leading blank and lose trailing ones: "Conffiles:"
            // followed by " /etc/a.conf" is stored as a line break and " /etc/a.conf", which lets
            // the status query print the field in the same layout.
            auto& value = current.fields.back().value;
            value += '\n';
            std::string_view continued = line;
            while (!continued.empty() && isBlank(continued.back())) continued.remove_suffix(1);
            value += continued;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            return fault(lineNumber, current.package(), "the line is neither a field nor a continuation");
        }
        // Only the first colon splits, so a value may hold more of them. The name is not trimmed:
        // "Version : 1" fails because of the space.
        const std::string_view name = line.substr(0, colon);
        if (!isFieldName(name)) {
            return fault(lineNumber, current.package(), "\"" + std::string(name) + "\" is not a field name");
        }
        // The comparison ignores case, so "version" after "Version" counts as a repeat.
        if (current.field(name)) {
            return fault(lineNumber, current.package(), "the field \"" + std::string(name) + "\" appears twice");
        }
        if (recordLine == 0) recordLine = lineNumber;
        current.fields.push_back({std::string(name), std::string(trimmed(line.substr(colon + 1)))});
    }
    // Text that ends without a blank line still has an open record to check; empty text gives an
    // empty list.
    if (recordLine != 0) {
        if (auto error = finish(current, recordLine)) return *error;
        records.push_back(std::move(current));
    }
    return records;
}

const char* DpkgStatusFile::wantWord(DpkgWant want) {
    for (const auto& [word, spelling] : kWants) {
        if (word == want) return spelling;
    }
    // Reached for a value with no table entry, so the result is never null.
    return "unknown";
}

const char* DpkgStatusFile::stateWord(DpkgState state) {
    for (const auto& [word, spelling] : kStates) {
        if (word == state) return spelling;
    }
    return "not-installed";
}

}  // namespace ovp
