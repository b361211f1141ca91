// Fuzz target: the specifier plist loader over arbitrary bytes read as a property list, as a
// bundle's page plist or entry would be. Every item dictionary becomes one row of a known
// kind; every row answers its readings (identifier, titles of its values, keyboard) without
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto value = ovp::PropertyList::read(data, size);
    if (!value || !value->isDictionary()) return 0;
    const ovp::Dictionary& plist = *value->asDictionary();
    std::string title;
    auto rows = ovp::SpecifierPlistLoader::specifiersFromPlist(plist, nullptr, nullptr, "Root", &title);
    if (rows.size() > plist.get("items").count()) std::abort();
    for (const auto& row : rows) {
        if (!row || row->cellType() < ovp::PSGroupCell || row->cellType() > ovp::PSSpinnerCell) std::abort();
        (void)row->identifier();
        (void)row->description();
        for (const ovp::Value& choice : row->values()) {
            (void)row->titleForValue(choice);
            (void)row->shortTitleForValue(choice);
        }
    }
    if (const ovp::Dictionary* entry = plist.get("entry").asDictionary()) {
        if (!ovp::SpecifierPlistLoader::specifierFromDictionary(*entry, nullptr, nullptr, "")) std::abort();
    }
    return 0;
}
