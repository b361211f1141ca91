// The share string codec (see OvPShareString.h), over NSData(Compression). A share string
// comes from outside, so decompression runs with the archive's size as the output limit: the
// stream stops there while decoding, before the memory for more is taken.
#include "src/backup/OvPShareString.h"

#include <utility>

#include "platform/foundation/text/Base64.h"
#include "platform/foundation/archive/KeyedUnarchiver.h"
#include "platform/foundation/plist/PropertyList.h"
#include "src/util/NSDataCompression.h"

namespace ovp {
namespace {

// Turns a backup bundle into pasteable text and back. Encoding archives, compresses and then
// applies Base64; reading undoes these layers and checks the content after each one. Both reading
// entry points share one step function, and a null or set identity pointer decides whether the
// tweak is compared. The first step that fails fixes the outcome, so the order of the checks
// decides what the caller is told. Nothing is stored between calls.
OvPShareStringReading ended(OvPShareStringOutcome outcome) {
    OvPShareStringReading reading;
    reading.outcome = outcome;
    return reading;
}

// Steps 1 to 5 and the name rule; `tweakIdentity` set adds step 6.
OvPShareStringReading readSteps(const std::optional<std::string>& text, const std::string_view* tweakIdentity) {
    if (!text) return ended(OvPShareStringOutcome::NoText);
    OvPShareStringOutcome failure = OvPShareStringOutcome::Accepted;
    // Accepted is only a start value here: each path of archiveInShareString that returns nothing
    // writes a failure first. A new failing path there must do so too, or the caller would see
    // Accepted without a backup.
    auto archive = OvPShareString::archiveInShareString(*text, &failure);
    if (!archive) return ended(failure);
    auto root = KeyedUnarchiver::unarchiveObjectWithData(*archive);
    if (!root || !root->isDictionary()) return ended(OvPShareStringOutcome::NotArchive);
    auto backup = OvPBackupBundle::fromDictionary(*root);
    bool foreignBundle = false;
    // Only a reading with a tweak to compare makes this second attempt; decode reports the same
    // dictionary as NotBackup.
    if (!backup && tweakIdentity) {
        // A "bundle" that is there but no text names no tweak, so it is not this one: that is
        // the one case the user is told about, not a pasteboard that simply held no backup.
        const Dictionary& entries = *root->asDictionary();
        const Value& bundle = entries.get(OvPBackupBundle::kBundleKey);
        if (!bundle.isNull() && !bundle.isString()) {
            Dictionary named = entries;
            // Text takes the place of the unusable entry in a copy, so that fromDictionary can
            // judge the rest. With a number as "bundle" and a sound name and plist, the result is
            // OtherTweak; with the name missing as well, it stays NotBackup.
            named.set(OvPBackupBundle::kBundleKey, Value(std::string()));
            backup = OvPBackupBundle::fromDictionary(Value(std::move(named)));
            foreignBundle = backup.has_value();
        }
    }
    if (!backup) return ended(OvPShareStringOutcome::NotBackup);
    // The parsed settings serve only as a check and are dropped; the backup keeps its plist as
    // received. As this comes before the tweak comparison, another tweak's backup with unreadable
    // settings ends as NotSettings, without the alert.
    auto settings = PropertyList::read(backup->plist);
    if (!settings || !settings->isDictionary()) return ended(OvPShareStringOutcome::NotSettings);

    if (tweakIdentity && (foreignBundle || backup->bundle != *tweakIdentity)) {
        OvPShareStringReading reading = ended(OvPShareStringOutcome::OtherTweak);
        reading.alert = OvPAlertContent{OvPShareString::kInvalidBackupTitle, OvPShareString::kInvalidBackupMessage,
                                        OvPShareString::kInvalidBackupButton, OvPAlertContent::ButtonStyle::Cancel};
        reading.backup = std::move(backup);
        return reading;
    }
    // The name rule runs after the tweak check, which is why an OtherTweak reading carries the
    // name unchanged. For an accepted one, "a/b" becomes "a-b", while ".." ends as UnusableName.
    auto name = OvPBackupBundle::storedNameForReceivedName(backup->name);
    if (!name) return ended(OvPShareStringOutcome::UnusableName);
    backup->name = std::move(*name);
    OvPShareStringReading reading = ended(OvPShareStringOutcome::Accepted);
    reading.backup = std::move(backup);
    return reading;
}

}  // namespace

std::optional<std::string> OvPShareString::encode(const OvPBackupBundle& bundle) {
    auto archive = bundle.archivedData();
    if (!archive) return std::nullopt;
    // Compression must come before Base64, and with the algorithm archiveInShareString decodes
    // with. Base64 writes four characters for three bytes, so 300 compressed bytes give 400
    // characters.
    auto compressed = NSDataCompression::compressedDataUsingAlgorithm(*archive, CompressionTypeLZFSE);
    if (!compressed) return std::nullopt;
    return Base64::encode(*compressed);
}

std::optional<std::string> OvPShareString::encodedStringForBackup(const std::string& plistPath, const std::string& name,
                                                                  const std::string& bundle) {
    auto backup = OvPBackupBundle::loadFromPlistPath(plistPath, name, bundle);
    if (!backup) return std::nullopt;
    return encode(*backup);
}

std::optional<Bytes> OvPShareString::archiveInShareString(std::string_view text, OvPShareStringOutcome* failure) {
    auto compressed = Base64::decode(text);
    if (!compressed) {
        if (failure) *failure = OvPShareStringOutcome::NotBase64;
        return std::nullopt;
    }
    CompressionFailure why = COMPRESSION_FAILURE_NONE;
    // The limit is 64 << 20, or 67108864 bytes. Passing it is reported through `why`, which tells
    // an oversized archive from a stream that does not decode.
    auto archive = NSDataCompression::dataUsingAlgorithm(*compressed, CompressionTypeLZFSE, CompressionOperationDecode,
                                                         CompressionLimits{kMaxArchiveSize}, &why);
    if (!archive) {
        if (failure) {
            *failure = why == COMPRESSION_FAILURE_OUTPUT_LIMIT ? OvPShareStringOutcome::TooLarge
                                                               : OvPShareStringOutcome::NotCompressed;
        }
        return std::nullopt;
    }
    return archive;
}

OvPShareStringReading OvPShareString::read(const std::optional<std::string>& text, std::string_view tweakIdentity) {
    // The pointer refers to this call's parameter and is used only while readSteps runs. An empty
    // identity is still a set pointer, so it is compared like any other.
    return readSteps(text, &tweakIdentity);
}

OvPShareStringReading OvPShareString::decode(const std::optional<std::string>& text) { return readSteps(text, nullptr); }

const char* OvPShareString::describe(OvPShareStringOutcome outcome) {
    // There is no default case, so compilers that check enum switches can point out a new outcome
    // without a text. The return after the switch serves values outside the enum.
    switch (outcome) {
        case OvPShareStringOutcome::Accepted: return "a backup";
        case OvPShareStringOutcome::NoText: return "there is no text";
        case OvPShareStringOutcome::NotBase64:
            return "not Base64 (standard alphabet and padding only; no white space or line breaks)";
        case OvPShareStringOutcome::NotCompressed: return "Base64, but not LZFSE-compressed data";
        // The size is written out by hand and must follow kMaxArchiveSize.
        case OvPShareStringOutcome::TooLarge: return "LZFSE data, but too large once expanded (more than 64 MiB)";
        case OvPShareStringOutcome::NotArchive: return "LZFSE data, but not a backup (no keyed archive of a dictionary)";
        case OvPShareStringOutcome::NotBackup: return "a keyed archive, but not a backup (it needs name, plist and bundle)";
        case OvPShareStringOutcome::NotSettings: return "a backup whose settings are not a property list dictionary";
        case OvPShareStringOutcome::UnusableName: return "a backup whose name cannot be a file name";
        case OvPShareStringOutcome::OtherTweak: return kInvalidBackupMessage;
    }
    return "unknown";
}

}  // namespace ovp
