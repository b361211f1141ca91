// OvPShareString: the share string codec the backup pages call. Making one: the bundle
// dictionary's keyed archive, compressed with LZFSE, as Base64 without line breaks.
// Reading one walks the steps in order and tells which ended it: no text, not Base64 (strict:
// white space and line breaks included), not LZFSE, not a keyed archive of a dictionary,
// not a backup (no entries, or no "name", "plist" or "bundle"), settings that are not a
// dictionary property list (restoring them could only break the tweak). All of those end an import
// silently. A backup made for another tweak is the one outcome the user is told about, with
// the "Invalid Backup" alert's texts carried as data for the page to show.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "src/backup/OvPBackupBundle.h"

namespace ovp {

enum class OvPShareStringOutcome {
    Accepted,       // a backup for this tweak (or, without a tweak to check, any backup)
    NoText,         // the pasteboard held no text
    NotBase64,
    NotCompressed,  // not an LZFSE stream
    TooLarge,       // an LZFSE stream, but more than kMaxArchiveSize once expanded
    NotArchive,     // not a keyed archive whose root is a dictionary
    NotBackup,      // a dictionary without entries, or without "name", "plist" and "bundle"
    NotSettings,    // a backup whose "plist" is not a dictionary property list
    UnusableName,   // a name that cannot be a file name ("", ".", ".."): see OvPBackupBundle
    OtherTweak,     // made for a different tweak (or a "bundle" that is no text): show `alert`
};

// An alert with one button, as the page shows it.
struct OvPAlertContent {
    enum class ButtonStyle { Default, Cancel, Destructive };
    std::string title;
    std::string message;
    std::string buttonTitle;
    ButtonStyle buttonStyle = ButtonStyle::Cancel;
};

struct OvPShareStringReading {
    OvPShareStringOutcome outcome = OvPShareStringOutcome::NoText;
    // Accepted: the backup, its name already made safe for the backup directory ("/" as
    // "-"). OtherTweak: the backup as received, for callers that want to say more (its
    // bundle empty when "bundle" was not text).
    std::optional<OvPBackupBundle> backup;
    std::optional<OvPAlertContent> alert;  // OtherTweak only

    bool accepted() const { return outcome == OvPShareStringOutcome::Accepted; }
    // Ended without a word to the user.
    bool ignored() const { return !accepted() && outcome != OvPShareStringOutcome::OtherTweak; }
};

class OvPShareString {
public:
    // Largest keyed archive a share string may expand to; decoding stops there (TooLarge), so
    // that a short hostile text cannot claim unbounded memory.
    static constexpr size_t kMaxArchiveSize = size_t{64} << 20;

    static constexpr const char* kInvalidBackupTitle = "Invalid Backup";
    static constexpr const char* kInvalidBackupMessage = "this backup was made for a different tweak";
    static constexpr const char* kInvalidBackupButton = "OK";

    // The share string of a bundle; nothing when it cannot be archived or compressed.
    static std::optional<std::string> encode(const OvPBackupBundle& bundle);
    // `encodedString` steps 2 to 5 for the backup whose ".plist" is at the device path
    // `plistPath`: nothing when that file is missing.
    static std::optional<std::string> encodedStringForBackup(const std::string& plistPath, const std::string& name,
                                                             const std::string& bundle);

    // Reading steps 1 to 7 for the page whose tweak identity is `tweakIdentity` (exact,
    // case-sensitive comparison with "bundle").
    static OvPShareStringReading read(const std::optional<std::string>& text, std::string_view tweakIdentity);
    // Steps 1 to 5 and the name rule, without comparing "bundle" with a tweak.
    static OvPShareStringReading decode(const std::optional<std::string>& text);

    // The keyed archive inside a share string (Base64, then LZFSE); nothing when either fails.
    static std::optional<Bytes> archiveInShareString(std::string_view text, OvPShareStringOutcome* failure = nullptr);
    // One line saying what an outcome means ("not Base64", "made for a different tweak", ...).
    static const char* describe(OvPShareStringOutcome outcome);
};

}  // namespace ovp
