// Specifier plists to rows (see SpecifierPlistLoader.h).
#include "platform/prefs/specifiers/SpecifierPlistLoader.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {
namespace fs = std::filesystem;

namespace {

// Reads a page's plist from a bundle and builds one row object per item. Loading runs in steps:
// the name is checked and resolved to a real path, the file is read and parsed into a dictionary,
// and then each item is copied, localised and used to fill a row. The first failing step ends the
// load with its error, while a malformed item or property is passed over or given a default.
// Nothing is cached, so each load reads the file again.
Error loaderError(int64_t code, const std::string& text) {
    return Error(SpecifierPlistLoader::kErrorDomain, code, text);
}

// `inner` is `outer` or lies below it (both canonical).
bool isWithin(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components rather than characters, so "/a/bc" is not within "/a/b": "/"
    // and "a" match, then "bc" differs from "b". Equal paths count as within.
    auto innerPart = inner.begin();
    for (auto outerPart = outer.begin(); outerPart != outer.end(); ++outerPart, ++innerPart) {
        if (outerPart->empty()) continue;  // a trailing separator
        if (innerPart == inner.end() || *innerPart != *outerPart) return false;
    }
    return true;
}

// Translates texts through one bundle and one strings table. It owns neither, so both must outlive
// it; here it lives only for the length of one call.
class Localiser {
public:
    Localiser(const Bundle* bundle, std::string_view table) : bundle_(bundle), table_(table) {}

    // The plist text is itself the lookup key. Without a bundle it comes back unchanged.
    std::string text(const std::string& key) const {
        if (!bundle_) return key;
        return bundle_->localizedStringForKey(key, key, table_);
    }

    // A string property replaced by its translation; other kinds are left alone.
    void property(Dictionary& properties, const char* key) const {
        Value* value = properties.find(key);
        if (value && value->isString()) *value = Value(text(*value->asString()));
    }

    // Translates strings in place and leaves other elements where they are. Length and order stay
    // the same, which matters because titles pair with values by position.
    void arrayProperty(Dictionary& properties, const char* key) const {
        Value* value = properties.find(key);
        if (!value || !value->isArray()) return;
        for (Value& element : *value->asArray()) {
            if (element.isString()) element = Value(text(*element.asString()));
        }
    }

private:
    const Bundle* bundle_;
    std::string_view table_;
};

// Null for an absent key or a value of another kind, but not for an empty string, so callers that
// care must test for emptiness. The pointer leads into the dictionary and is good only until that
// entry is changed or moved.
const std::string* stringProperty(const Dictionary& properties, std::string_view key) {
    const Value& value = properties.get(key);
    return value.isString() ? value.asString() : nullptr;
}

// No name, an empty name and a name no class has all give null, so the caller cannot tell them
// apart.
Class* classProperty(const Dictionary& properties, std::string_view key) {
    const std::string* name = stringProperty(properties, key);
    return name && !name->empty() ? Class::named(*name) : nullptr;
}

// Works out the three keyboard settings from the properties and stores them in one call, so a
// setting the item does not mention is set to its default.
void applyKeyboard(PSSpecifier& specifier, const Dictionary& properties) {
    auto flag = [&](const char* key) { return properties.get(key).boolValue(); };
    PSSpecifier::KeyboardType keyboard = PSSpecifier::KeyboardDefault;
    if (const std::string* name = stringProperty(properties, PSKeyboardTypeKey)) {
        keyboard = PSSpecifier::keyboardTypeForString(*name);
    }
    // Each flag that is true overrides the named type and the flags before it, so this order is
    // the precedence. With both PSNumberKeyboardKey and PSURLKeyboardKey true, the result is
    // KeyboardURL.
    if (flag(PSNumberKeyboardKey)) keyboard = PSSpecifier::KeyboardNumberPad;
    if (flag(PSDecimalKeyboardKey)) keyboard = PSSpecifier::KeyboardDecimalPad;
    if (flag(PSEmailAddressKeyboardKey) || flag(PSEmailAddressingKeyboardKey)) {
        keyboard = PSSpecifier::KeyboardEmailAddress;
    }
    if (flag(PSURLKeyboardKey)) keyboard = PSSpecifier::KeyboardURL;
    if (flag(PSIPKeyboardKey)) keyboard = PSSpecifier::KeyboardNumbersAndPunctuation;

    PSSpecifier::AutoCapsType autoCaps = PSSpecifier::AutoCapsNone;
    if (const std::string* name = stringProperty(properties, PSAutoCapsKey)) {
        autoCaps = PSSpecifier::autoCapsTypeForString(*name);
    }
    PSSpecifier::AutoCorrectionType autoCorrection = PSSpecifier::AutoCorrectionDefault;
    if (properties.contains(PSAutoCorrectionKey)) {
        autoCorrection = PSSpecifier::autoCorrectionTypeForNumber(properties.get(PSAutoCorrectionKey).integerValue());
    }
    // Checked last so that either flag wins over the number: a PSAutoCorrectionKey of 2 (yes) with
    // one of these flags true still ends as AutoCorrectionNo.
    if (flag(PSTextFieldNoAutoCorrectKey) || flag(PSTextFieldNotAutoCorrectKey)) {
        autoCorrection = PSSpecifier::AutoCorrectionNo;
    }
    specifier.setKeyboardType(keyboard, autoCaps, autoCorrection);
}

}  // namespace

bool SpecifierPlistLoader::isConfinedName(std::string_view plistName) {
    if (plistName.empty() || plistName.front() == '/') return false;
    if (plistName.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Tests one slash-separated part per turn, the last one before returning true, so "a/.." is
    // refused. Only a part that is exactly ".." counts: "a..b" passes, and so do subfolders such
    // as "a/b".
    while (true) {
        size_t slash = plistName.find('/', start);
        std::string_view part = plistName.substr(start, slash == std::string_view::npos ? plistName.npos : slash - start);
        if (part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

Result<std::string> SpecifierPlistLoader::pathForPlist(const Bundle& bundle, std::string_view plistName) {
    // Error messages quote at most 200 bytes of the name, however long it is.
    std::string shown(plistName.substr(0, 200));
    if (!isConfinedName(plistName)) {
        return loaderError(EACCES, "plist name \"" + shown + "\" leaves the bundle " + bundle.bundlePath());
    }
    auto path = bundle.pathForResource(plistName, "plist");
    if (!path) return loaderError(ENOENT, "no plist \"" + shown + "\" in the bundle " + bundle.bundlePath());
    std::error_code error;
    // Resolves symbolic links and fails if the file does not exist. The name check sees only text,
    // so a link pointing out of the bundle shows up only here.
    fs::path file = fs::canonical(*path, error);
    if (error) return loaderError(ENOENT, "cannot resolve " + *path + ": " + error.message());
    // The resource folder has to be resolved too: if the bundle's own path runs through a link, an
    // unresolved folder would not match the resolved file and a valid plist would be refused.
    fs::path resources = fs::canonical(bundle.resourcePath(), error);
    if (error || !isWithin(file, resources)) {
        return loaderError(EACCES, "plist \"" + shown + "\" leads outside the bundle " + bundle.bundlePath());
    }
    if (!FileSystem::isRegularFile(file)) return loaderError(EISDIR, *path + " is not a file");
    return file.string();
}

Result<Dictionary> SpecifierPlistLoader::readPlist(const Bundle& bundle, std::string_view plistName) {
    auto path = pathForPlist(bundle, plistName);
    if (!path) return path.error();
    auto bytes = FileSystem::readFile(*path, kMaximumPlistFileSize);
    if (!bytes) return bytes.error();
    auto value = PropertyList::read(*bytes);
    // Keeps the parser's domain and code, so callers can still tell the cause, and puts the path
    // in front of the description.
    if (!value) return Error(value.error().domain, value.error().code, *path + ": " + value.error().description);
    if (!value->isDictionary()) return loaderError(EINVAL, *path + ": the plist is not a dictionary");
    // Moves the dictionary out of the local result, which is not used again, to avoid copying the
    // whole plist.
    return std::move(*value->asDictionary());
}

PSSpecifierArray SpecifierPlistLoader::specifiersFromPlist(const Dictionary& plist,
                                                           const std::shared_ptr<Object>& target,
                                                           const Bundle* bundle, std::string_view table,
                                                           std::string* title) {
    Localiser localise(bundle, table);
    // Done before the items are looked at, so a plist without an item array still gives its title.
    if (title) {
        const std::string* text = stringProperty(plist, "title");
        *title = text ? localise.text(*text) : std::string();
    }
    PSSpecifierArray rows;
    const Value& items = plist.get("items");
    if (!items.isArray()) return rows;
    rows.reserve(items.count());
    // Skipped items leave no gap: a dictionary, a string and a dictionary give two rows, so a
    // row's index can differ from its item's index in the plist.
    for (const Value& item : *items.asArray()) {
        if (!item.isDictionary()) continue;
        rows.push_back(specifierFromDictionary(*item.asDictionary(), target, bundle, table));
    }
    return rows;
}

std::shared_ptr<PSSpecifier> SpecifierPlistLoader::specifierFromDictionary(const Dictionary& item,
                                                                         const std::shared_ptr<Object>& target,
                                                                         const Bundle* bundle,
                                                                         std::string_view table) {
    Localiser localise(bundle, table);
    // A copy, because localising overwrites texts in place and the caller's plist must keep its
    // original ones.
    Dictionary properties = item;
    for (const char* key : {PSTitleKey, PSFooterTextGroupKey, PSPlaceholderKey, PSStaticTextMessageKey,
                            PSHeaderDetailTextGroupKey}) {
        localise.property(properties, key);
    }
    localise.arrayProperty(properties, PSValidTitlesKey);
    localise.arrayProperty(properties, PSShortTitlesKey);
    // These texts sit one level down, in a nested dictionary that is edited inside the copy. A
    // confirmation of another kind is left as it is.
    if (Value* confirmation = properties.find(PSConfirmationKey); confirmation && confirmation->isDictionary()) {
        for (const char* key : {PSConfirmationTitleKey, PSConfirmationPromptKey, PSConfirmationOKKey,
                                PSConfirmationCancelKey}) {
            localise.property(*confirmation->asDictionary(), key);
        }
    }

    auto specifier = std::make_shared<PSSpecifier>();
    const std::string* cell = stringProperty(properties, PSTableCellClassKey);
    // An item with no cell class becomes a plain row; without this the field would keep its
    // initial PSGroupCell and the row would start a group.
    specifier->setCellType(cell ? PSCellTypeFromString(*cell) : kPSPlainRowCellType);
    // Read after localising, so the row's name is the translated label.
    if (const std::string* label = stringProperty(properties, PSTitleKey)) specifier->setName(*label);
    specifier->setTarget(target);

    const std::string* getter = stringProperty(properties, PSGetterKey);
    const std::string* setter = stringProperty(properties, PSSetterKey);
    // An empty selector counts as missing, so a row from a plist always has a getter and a setter
    // to send.
    specifier->setGetter(getter && !getter->empty() ? *getter : kPSDefaultGetterSelector);
    specifier->setSetter(setter && !setter->empty() ? *setter : kPSDefaultSetterSelector);
    if (const std::string* action = stringProperty(properties, PSActionKey)) specifier->setAction(*action);

    // A link list row whose named class does not exist stays without a detail class, because the
    // fallback below looks only at whether a name is given.
    specifier->setDetailControllerClass(classProperty(properties, PSDetailControllerClassKey));
    // A list row that names no page of its own opens the framework's list of choices.
    if (specifier->cellType() == PSLinkListCell && !stringProperty(properties, PSDetailControllerClassKey)) {
        specifier->setDetailControllerClass(Class::named("PSListItemsController"));
    }
    specifier->setEditPaneClass(classProperty(properties, PSEditPaneClassKey));

    // Titles are taken over only along with a value array; without one they remain plain
    // properties. They come from the copy and so are already translated.
    const Value& values = properties.get(PSValidValuesKey);
    if (values.isArray()) {
        const Value& titles = properties.get(PSValidTitlesKey);
        const Value& shortTitles = properties.get(PSShortTitlesKey);
        specifier->setValues(*values.asArray(), titles.isArray() ? *titles.asArray() : Array(),
                             shortTitles.isArray() ? *shortTitles.asArray() : Array());
    }
    applyKeyboard(*specifier, properties);
    // Must follow every read above: the move empties the local dictionary, and the string pointers
    // and array references taken from it lead into its contents.
    specifier->setProperties(std::move(properties));
    // Needs both the target and the properties in place, since the selector is read from the
    // properties and sent to the target. If that yields no array, the values set from the plist
    // stay.
    if (specifier->propertyForKey(PSValuesDataSourceKey).isString()) specifier->loadValuesAndTitlesFromDataSource();
    return specifier;
}

Result<PSSpecifierArray> SpecifierPlistLoader::loadSpecifiers(const Bundle& bundle, std::string_view plistName,
                                                              const std::shared_ptr<Object>& target,
                                                              std::string* title) {
    auto plist = readPlist(bundle, plistName);
    if (!plist) return plist.error();
    // The plist name doubles as the strings table name. On the error return above, `title` is left
    // untouched.
    return specifiersFromPlist(*plist, target, &bundle, plistName, title);
}

}  // namespace ovp
