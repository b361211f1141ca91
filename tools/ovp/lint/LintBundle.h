// LintBundle: a preference bundle as `ovp lint` reads it: every property list and strings
// table it has, each read once with the platform's own readers (so a file that fails here
// fails on the device), the entry and the pages the headless Settings app finds. The checks
// read from this object and never touch the files themselves.
//
// Files read: the plists below the bundle's resources (three folders deep, not inside .lproj
// folders), the strings tables at the top of the resources and in each .lproj folder, the
// top-level plists of a bundle in source form (entry.plist and its like) and the entry file
// wherever the locator found it. File names in findings are relative to the folder linted.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/prefs/app/SettingsApp.h"

namespace ovp::lint {

// One property list of the bundle.
struct LintPlist {
    std::string path;     // host path
    std::string file;     // as findings name it
    std::string name;     // plist name inside the resources ("Root", "Applications/Instagram"); "" outside them
    std::optional<Value> root;  // nothing when it does not read
    Error error;          // why it does not read
    bool isEntry = false;

    const Dictionary* dictionary() const { return root && root->isDictionary() ? root->asDictionary() : nullptr; }
    // A page: a dictionary root with an `items` array.
    bool isSpecifierPlist() const { return dictionary() && dictionary()->get("items").isArray(); }
};

// One strings table of one language.
struct LintStrings {
    std::string path;
    std::string file;
    std::string language;  // the .lproj folder's name without ".lproj"; "" at the top of the resources
    std::string table;     // "Root" for Root.strings
    std::optional<Dictionary> entries;
    Error error;
};

// One page: a specifier plist (or a plist-only entry) and the table its texts come from.
struct LintPage {
    const LintPlist* plist = nullptr;
    std::string table;
    const Array* items = nullptr;
};

class LintBundle {
public:
    // Nothing but an error when no bundle is found at `path` (a bundle folder in either form,
    // a source tree or an entry file).
    static Result<std::shared_ptr<LintBundle>> open(const std::string& path);
    // The bundle an open Settings app shows (the preview's), read without opening another;
    // `path` is what the app was opened from.
    static std::shared_ptr<LintBundle> forApp(std::shared_ptr<SettingsApp> app, const std::string& path);

    const SettingsApp& app() const { return *app_; }
    const PreferenceBundleLocation& location() const { return app_->location(); }
    const Bundle& bundle() const { return *app_->bundle(); }

    const std::vector<LintPlist>& plists() const { return plists_; }
    const std::vector<LintStrings>& strings() const { return strings_; }
    const std::vector<LintPage>& pages() const { return pages_; }

    // The plist of that name inside the resources; nullptr when there is none.
    const LintPlist* plistNamed(const std::string& name) const;
    // The entry file; nullptr for an entry the locator made up.
    const LintPlist* entryPlist() const;
    // The page the Settings app opens first; nullptr when there is none.
    const LintPage* rootPage() const;
    const LintPage* pageOf(const LintPlist* plist) const;

    // A host path as findings name it.
    std::string displayPath(const std::string& hostPath) const;

private:
    LintBundle() = default;
    void readFiles();
    void addPlist(const std::string& hostPath, const std::string& name);
    void addStrings(const std::string& hostPath, const std::string& language);

    std::shared_ptr<SettingsApp> app_;
    std::string base_;  // the folder names are relative to
    std::vector<LintPlist> plists_;
    std::vector<LintStrings> strings_;
    std::vector<LintPage> pages_;
};

}  // namespace ovp::lint
