// A small preference bundle written into a temporary folder for the page tests: Info.plist with
// the bundle identifier, specifier plists given as item lists, and optional defaults, globals
// and strings files.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace ovp::test {

class CoreTestBundle {
public:
    static constexpr const char* kIdentifier = "com.example.tweak";

    CoreTestBundle() { writePlist("Info.plist", Dictionary{{"CFBundleIdentifier", Value(kIdentifier)}}); }

    // The Settings entry that opens the bundle with its root page of the named class.
    void addEntry(const std::string& pageClass) {
        writePlist("entry.plist",
                   Dictionary{{"entry", Value(Dictionary{{"cell", Value("PSLinkCell")}, {"label", Value("Tweak")},
                                                         {"detail", Value(pageClass)}, {"isController", Value(true)},
                                                         {"bundle", Value("Tweak")}})}});
    }
    void addPage(const std::string& name, Array items, const std::string& title = "Tweak") {
        writePlist(name + ".plist", Dictionary{{"title", Value(title)}, {"items", Value(std::move(items))}});
    }
    void writePlist(const std::string& file, const Dictionary& content) {
        auto bytes = PropertyList::write(Value(content), PropertyListFormat::Xml);
        writeBytes(folder_ / file, *bytes);
    }
    std::shared_ptr<Bundle> bundle() const { return Bundle::bundleWithPath(folder_.path().string()); }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
};

// One item of a specifier plist.
inline Value item(std::initializer_list<Dictionary::Entry> entries) { return Value(Dictionary(entries)); }

}  // namespace ovp::test
