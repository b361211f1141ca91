// OvPPreferenceFile: preference files read once per change and saved by merging under the
// store's lock (see the header).
#include "src/core/OvPPreferenceFile.h"

#include "platform/foundation/defaults/PreferenceStore.h"

namespace ovp {

// Works in two passes, since neither dictionary alone shows every difference: the first finds
// added and changed keys, the second those only the loaded content has. With loaded {a:1, b:2} and
// settings {a:1, c:3} the result is {b, c}.
std::set<std::string> OvPPreferenceFile::differingKeys(const Dictionary& settings, const Dictionary* loaded) {
    std::set<std::string> keys;
    for (const auto& [key, value] : settings) {
        const Value* before = loaded ? loaded->find(key) : nullptr;
        if (!loaded || !before || !before->sameAs(value)) keys.insert(key);
    }
    if (loaded) {
        for (const auto& entry : *loaded) {
            if (!settings.find(entry.first)) keys.insert(entry.first);
        }
    }
    return keys;
}

std::string OvPPreferenceFile::devicePathForDomain(std::string_view domain) {
    std::string path("/User/Library/Preferences/");
    path.append(domain).append(".plist");
    return path;
}

bool OvPPreferenceFile::isValidDomain(std::string_view domain) { return PreferenceStore::isValidDomain(domain); }

OvPPreferenceFile::Snapshot OvPPreferenceFile::read(std::string_view domain) {
    // One shared empty dictionary stands in for every failed read, so callers can dereference the
    // snapshot without a null check.
    static const Snapshot empty = std::make_shared<const Dictionary>();
    auto content = PreferenceStore::readShared(domain);
    return content ? *content : empty;
}

Result<OvPPreferenceFile::Snapshot> OvPPreferenceFile::save(std::string_view domain, const Dictionary& settings,
                                                             const std::set<std::string>& keys) {
    // The lambda gets the file's current content, not what the page loaded, and decides from that
    // alone. Returning nothing leaves the file as it is.
    return PreferenceStore::edit(domain, [&](const Dictionary& current) -> std::optional<Dictionary> {
        auto differs = [&](const std::string& key) {
            const Value* wanted = settings.find(key);
            const Value* held = current.find(key);
            // A null value counts as a removal, just like an absent key, so it differs only while
            // the file still holds the key.
            if (!wanted || wanted->isNull()) return held != nullptr;
            return !held || !held->sameAs(*wanted);
        };
        bool changes = false;
        for (const auto& key : keys) changes = changes || differs(key);
        if (!changes) return std::nullopt;  // the file holds it all already: nothing to write
        // Starting from the current content keeps keys outside the set. With a file {a:1, b:2},
        // settings {a:5} and keys {a}, the result is {a:5, b:2}, although settings lacks b.
        Dictionary merged = current;
        for (const auto& key : keys) {
            const Value* value = settings.find(key);
            if (value && !value->isNull()) {
                merged.set(key, *value);
            } else {
                merged.remove(key);
            }
        }
        return merged;
    });
}

void OvPPreferenceFile::clearReadCache() { PreferenceStore::forgetParsedFiles(); }

size_t OvPPreferenceFile::parseCount() { return PreferenceStore::parseCount(); }

}  // namespace ovp
