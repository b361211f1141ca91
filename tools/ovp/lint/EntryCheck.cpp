// The entry and Info.plist the Settings app needs (see EntryCheck.h).
#include "tools/ovp/lint/EntryCheck.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/foundation/files/FileSystem.h"
#include "platform/prefs/app/PreferenceBundleLocator.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "tools/ovp/lint/LintRows.h"

namespace ovp::lint {
namespace fs = std::filesystem;

// Checks the entry first and Info.plist second. Findings about the entry do not stop the run, but
// a plist-only bundle ends after the first half, having no bundle to load. In the second half an
// absent or unreadable Info.plist returns early, because the tests of its keys would only repeat
// that finding. Both halves take a resourcePath that differs from bundlePath as the sign of source
// form, which changes the names accepted for `bundle` and how severe an absent Info.plist is.
void EntryCheck::run(const LintBundle& bundle, LintReport& report) {
    const PreferenceBundleLocation& location = bundle.location();
    const LintPlist* entryFile = bundle.entryPlist();
    if (!entryFile) {
        report.error("entry", bundle.displayPath(bundle.bundle().bundlePath()),
                     "no entry plist (entry.plist, or layout/Library/PreferenceLoader/Preferences/<Name>.plist): "
                     "the Settings app lists no row for the bundle");
    } else {
        const Dictionary& entry = location.entry;
        if (stringOf(entry, PSTitleKey).empty())
            report.error("entry", entryFile->file, "the entry has no `label`: its row in the Settings list has no title");
        if (!location.plistOnly) {
            std::string name = stringOf(entry, PSBundlePathKey);
            // A source folder's own name ("preferences") is not the installed bundle's; there
            // only the names Info.plist gives count.
            bool sourceForm = bundle.bundle().resourcePath() != bundle.bundle().bundlePath();
            // The names the entry's `bundle` may have; one match is enough.
            std::vector<std::string> names;
            if (sourceForm) {
                for (const char* key : {"CFBundleExecutable", "CFBundleName"}) {
                    std::string given = stringOf(bundle.bundle().infoDictionary(), key);
                    if (!given.empty()) names.push_back(given);
                }
            } else {
                names = PreferenceBundleLocator::bundleNames(bundle.bundle());
            }
            // With no names to compare against, as in a source folder whose Info.plist gives
            // neither key, a non-empty `bundle` is accepted as it is.
            if (name.empty()) {
                report.error("entry", entryFile->file, "the entry has no `bundle`: the Settings app loads no bundle for it");
            } else if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
                std::string known;
                // Names A and B come out as "A", "B": the separator goes before each name but the
                // first.
                for (const std::string& n : names) known += (known.empty() ? "\"" : ", \"") + n + "\"";
                report.error("entry", entryFile->file,
                             "the entry's `bundle` is \"" + name + "\", but this bundle is " + known);
            }
        }
    }
    if (location.plistOnly) return;

    const Bundle& files = bundle.bundle();
    bool sourceForm = files.resourcePath() != files.bundlePath();
    fs::path info = fs::path(files.resourcePath()) / "Info.plist";
    // Either place will do. In installed form both paths are the same file; in source form the
    // file may lie in the resource folder or at the top.
    if (!FileSystem::isRegularFile(info) && !FileSystem::isRegularFile(fs::path(files.bundlePath()) / "Info.plist")) {
        if (sourceForm) {
            report.warning("info-missing", bundle.displayPath(files.resourcePath()),
                           "no Info.plist: unless the build makes one, the installed bundle has no identity");
        } else {
            report.error("entry", bundle.displayPath(files.bundlePath()),
                         "no Info.plist: the Settings app cannot load the bundle");
        }
        return;
    }
    // Picks the file in the same order as the test above, resource folder first, so that the
    // findings below name a file that exists.
    std::string infoFile = bundle.displayPath(FileSystem::isRegularFile(info) ? info.string()
                                                                              : (fs::path(files.bundlePath()) / "Info.plist").string());
    if (files.infoDictionary().empty()) return;  // unreadable: plist-parse says so
    const Dictionary& dictionary = files.infoDictionary();
    if (stringOf(dictionary, "CFBundleIdentifier").empty())
        report.error("entry", infoFile, "Info.plist has no CFBundleIdentifier: the bundle has no identity");
    // One of the two is enough, so an entry with `detail` needs no NSPrincipalClass.
    if (stringOf(dictionary, "NSPrincipalClass").empty() && stringOf(location.entry, PSDetailControllerClassKey).empty())
        report.error("entry", infoFile,
                     "neither Info.plist's NSPrincipalClass nor the entry's `detail` names the page's controller class");
}

}  // namespace ovp::lint
