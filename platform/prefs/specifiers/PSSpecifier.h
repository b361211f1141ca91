// PSSpecifier: one row of a settings page. A row is a dictionary of named properties (every
// key of its plist item, plus what the framework sets at run time such as the live cell),
// with a few of them also kept as dedicated fields: the name (title), identifier, cell type,
// target and its getter and setter selectors, button action, detail and edit-pane classes,
// the list of values with their titles, and the keyboard settings of text rows.
//
// The target is weak (normally the page that owns the row). Getters and setters are sent
// by selector to the target, so a page subclass's override, a category or a bundle's own
// method (`get`/`set` in the plist) answers them.
//
// How a row's value reaches its cell (selectors, and the files they live in):
//   1. loadSpecifiersFromPlistName:target: (pages/PSListController.cpp) hands the plist to
//      SpecifierPlistLoader::specifiersFromPlist (specifiers/SpecifierPlistLoader.cpp): one row
//      per item, with getter and setter the item's `get`/`set`, else readPreferenceValue: and
//      setPreferenceValue:specifier: (kPSDefaultGetterSelector/kPSDefaultSetterSelector, PSKeys.h).
//   2. tableView:cellForRowAtIndexPath: (pages/PSListController.cpp) makes or reuses the row's
//      cell: initWithStyle:reuseIdentifier:specifier: or refreshCellContentsWithSpecifier:
//      (cells/PSTableCell.cpp).
//   3. The cell calls performGetter (PSSpecifier.cpp), which sends the getter by name to the
//      target: readPreferenceValue: (pages/PSViewController.cpp: CFPreferencesCopyAppValue, else
//      the row's default; src/core/OvPListController.cpp: its OvPSettingsStore, else
//      defaultValueForSpecifier:).
//   4. setValue: shows it (cells/PSTableCell.cpp; a control cell's override sets its control,
//      e.g. cells/PSSwitchTableCell.cpp -> UISwitch setOn:).
// How a change reaches the file:
//   5. The control's value-changed action, controlChanged: (cells/PSControlTableCell.cpp),
//      reads controlValue and calls performSetterWithValue: (PSSpecifier.cpp), which sends
//      setPreferenceValue:specifier: by name to the target.
//   6. pages/PSViewController.cpp: CFPreferencesSetAppValue and CFPreferencesSynchronize
//      (foundation/defaults/CFPreferences.cpp), then the row's PostNotification on the Darwin
//      centre. src/core/OvPListController.cpp: setPreferenceValue:forKey:andSave: ->
//      OvPSettingsStore::setPreferenceValue and save (src/core/OvPSettingsStore.cpp) ->
//      OvPPreferenceFile::save (src/core/OvPPreferenceFile.cpp) -> PreferenceStore::update
//      (foundation/defaults/PreferenceStore.cpp), which writes the binary plist atomically
//      under the file's lock.
//   7. Then performCallbackForspecifier: (the row's callbackAction) and
//      checkForUpdatesWithSpecifier:animated:, which reloads the rows of the same key and
//      queues PostNotification (src/core/OvPNotificationQueue.cpp) for the Darwin centre.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/prefs/specifiers/PSCellType.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class PSSpecifier;
// A page's rows in display order.
using PSSpecifierArray = std::vector<std::shared_ptr<PSSpecifier>>;

class PSSpecifier : public Object {
    OVP_CLASS(PSSpecifier, Object)
public:
    // Keyboard settings, with UIKit's numeric values (UIKeyboardType,
    // UITextAutocapitalizationType, UITextAutocorrectionType).
    enum KeyboardType : int64_t {
        KeyboardDefault = 0,
        KeyboardASCIICapable = 1,
        KeyboardNumbersAndPunctuation = 2,
        KeyboardURL = 3,
        KeyboardNumberPad = 4,
        KeyboardPhonePad = 5,
        KeyboardNamePhonePad = 6,
        KeyboardEmailAddress = 7,
        KeyboardDecimalPad = 8,
    };
    enum AutoCapsType : int64_t { AutoCapsNone = 0, AutoCapsWords = 1, AutoCapsSentences = 2, AutoCapsAll = 3 };
    enum AutoCorrectionType : int64_t { AutoCorrectionDefault = 0, AutoCorrectionNo = 1, AutoCorrectionYes = 2 };

    PSSpecifier() = default;

    // preferenceSpecifierNamed:target:set:get:detail:cell:edit:. Empty selectors mean none;
    // null classes mean none.
    static std::shared_ptr<PSSpecifier> preferenceSpecifierNamed(const std::string& name,
                                                                 const std::shared_ptr<Object>& target,
                                                                 const std::string& setter, const std::string& getter,
                                                                 Class* detail, PSCellType cell, Class* edit);
    static std::shared_ptr<PSSpecifier> groupSpecifierWithName(const std::string& name);
    static std::shared_ptr<PSSpecifier> emptyGroupSpecifier();

    // Properties: every key is kept; a null Value reads as absent.
    Value propertyForKey(std::string_view key) const;
    // A null value removes the key.
    void setProperty(const Value& value, const std::string& key);
    void removePropertyForKey(std::string_view key);
    const Dictionary& properties() const { return properties_; }
    void setProperties(Dictionary properties);

    PSCellType cellType() const { return cellType_; }
    void setCellType(PSCellType cellType) { cellType_ = cellType; }

    // The row's title; "" when it has none.
    const std::string& name() const { return name_; }
    void setName(const std::string& name);
    // The `id` property, else the name.
    std::string identifier() const;
    void setIdentifier(const std::string& identifier);

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }

    // Selector texts; "" for none.
    const std::string& getter() const { return getter_; }
    const std::string& setter() const { return setter_; }
    void setGetter(const std::string& selector) { getter_ = selector; }
    void setSetter(const std::string& selector) { setter_ = selector; }
    // The selector a button row sends to its target (buttonAction is the same field).
    const std::string& action() const { return action_; }
    void setAction(const std::string& selector) { action_ = selector; }
    const std::string& buttonAction() const { return action_; }
    void setButtonAction(const std::string& selector) { action_ = selector; }

    // Sends the getter to the target with the specifier; null when there is no target or
    // getter, or the target does not answer.
    Value performGetter();
    // Sends the setter to the target with the value and the specifier; false when there was
    // nobody to send it to.
    bool performSetterWithValue(const Value& value);
    // Sends the button action (with the specifier when it takes an argument); false when
    // the target does not answer it.
    bool performButtonAction();

    // Classes by name; nullptr for none or a name no class has.
    Class* detailControllerClass() const { return detailControllerClass_; }
    void setDetailControllerClass(Class* detail) { detailControllerClass_ = detail; }
    Class* editPaneClass() const { return editPaneClass_; }
    void setEditPaneClass(Class* edit) { editPaneClass_ = edit; }

    // Choices (link list, segment rows): values in order, with a title and a short title each.
    const Array& values() const { return values_; }
    const Array& titles() const { return titles_; }
    const Array& shortTitles() const { return shortTitles_; }
    // setValues:titles:shortTitles:. Titles pair with values by position; a value with no
    // title has none. Empty short titles mean none.
    void setValues(Array values, Array titles, Array shortTitles = {});
    // The title (or short title, falling back to the title) of the first value that matches;
    // nothing when no value matches. See valuesMatch.
    std::optional<std::string> titleForValue(const Value& value) const;
    std::optional<std::string> shortTitleForValue(const Value& value) const;
    // The index of the first value matching `value`, if any.
    std::optional<size_t> indexOfValue(const Value& value) const;
    // How a stored value matches a list value: numbers by numeric value whatever their form
    // (1, 1.0, true; a real written at another precision, such as a float, still matches its
    // double), everything else by Foundation equality (the string "1" is not the number 1).
    static bool valuesMatch(const Value& stored, const Value& listValue);

    // The data-source selectors (`valuesDataSource`, `titlesDataSource`,
    // `shortTitlesDataSource` properties) sent to the target to get the arrays at run time.
    // Answers false, changing nothing, when there is no values data source or it gives no array.
    bool loadValuesAndTitlesFromDataSource();

    // Keyboard settings of text rows.
    KeyboardType keyboardType() const { return keyboardType_; }
    AutoCapsType autoCapsType() const { return autoCapsType_; }
    AutoCorrectionType autoCorrectionType() const { return autoCorrectionType_; }
    void setKeyboardType(KeyboardType keyboard, AutoCapsType autoCaps, AutoCorrectionType autoCorrection);
    // keyboardTypeForString: ("numbers", "phone", "url", "email", "decimal", ...).
    static KeyboardType keyboardTypeForString(std::string_view name);
    // autoCapsTypeForString: ("sentences", "words", "all"/"allCaps", "none").
    static AutoCapsType autoCapsTypeForString(std::string_view name);
    // autoCorrectionTypeForNumber: 1 no, 2 yes, otherwise default.
    static AutoCorrectionType autoCorrectionTypeForNumber(int64_t number);

    // The same object, or a row with the same kind, name, identifier and plist properties
    // (the framework's run-time keys, such as the live cell, are not compared).
    bool isEqualToSpecifier(const std::shared_ptr<PSSpecifier>& other) const;

    std::string description() const override;

private:
    std::shared_ptr<Object> self();

    Dictionary properties_;
    PSCellType cellType_ = PSGroupCell;
    std::string name_;
    WeakRef<Object> target_;
    std::string getter_;
    std::string setter_;
    std::string action_;
    Class* detailControllerClass_ = nullptr;
    Class* editPaneClass_ = nullptr;
    Array values_;
    Array titles_;
    Array shortTitles_;
    KeyboardType keyboardType_ = KeyboardDefault;
    AutoCapsType autoCapsType_ = AutoCapsNone;
    AutoCorrectionType autoCorrectionType_ = AutoCorrectionDefault;
};

}  // namespace ovp
