// The Settings framework's specifier property keys: the names under which a row's
// property-list keys (and the values the framework adds at run time) live in a specifier's
// properties. Each constant's text is the key as bundles write it in their plists.
#pragma once

namespace ovp {

// Every row.
inline constexpr const char* PSIDKey = "id";
inline constexpr const char* PSTitleKey = "label";
// Holds the name of a kind, such as "PSSwitchCell", which PSCellTypeFromString turns into a code;
// the class that draws the row goes under cellClass instead.
inline constexpr const char* PSTableCellClassKey = "cell";
inline constexpr const char* PSCellClassKey = "cellClass";
inline constexpr const char* PSTableCellHeightKey = "height";
inline constexpr const char* PSEnabledKey = "enabled";
inline constexpr const char* PSBundleIconPathKey = "icon";
// Shares its text with PSBundleIconPathKey, so both constants reach the same property and setting
// one replaces the other.
inline constexpr const char* PSIconPathKey = "icon";  // the older header's name
// Counted among the run-time keys in PSSpecifier.cpp, so isEqualToSpecifier ignores it, while a
// different "icon" does make two rows unequal.
inline constexpr const char* PSIconImageKey = "iconImage";
inline constexpr const char* PSBundleHasIconKey = "hasIcon";
inline constexpr const char* PSRequiredCapabilitiesKey = "requiredCapabilities";
inline constexpr const char* PSRequiredCapabilitiesOrKey = "requiredCapabilitiesOr";
inline constexpr const char* PSAlignmentKey = "alignment";
inline constexpr const char* PSCopyableCellKey = "isCopyable";
inline constexpr const char* PSNegateValueKey = "negate";

// Value binding.
inline constexpr const char* PSDefaultsKey = "defaults";
// Works as a pair with "defaults": the framework's own storage needs both as non-empty strings,
// and a number here counts as no key.
inline constexpr const char* PSKeyNameKey = "key";
// Returned by defaultReadPreferenceValue while the store has no value; reading it does not write
// it to the store.
inline constexpr const char* PSDefaultValueKey = "default";
inline constexpr const char* PSGetterKey = "get";
inline constexpr const char* PSSetterKey = "set";
// The name posted on the Darwin notify center after a successful write; when it is missing or
// empty, the value is stored without a post.
inline constexpr const char* PSValueChangedNotificationKey = "PostNotification";
// On a list item, the entry of the row's values that the item stands for. listItemSelected passes
// it to the row's setter, so it keeps its original type where the title is text.
inline constexpr const char* PSValueKey = "value";

// Groups.
inline constexpr const char* PSFooterTextGroupKey = "footerText";
inline constexpr const char* PSFooterAlignmentGroupKey = "footerAlignment";
inline constexpr const char* PSHeaderCellClassGroupKey = "headerCellClass";
inline constexpr const char* PSFooterCellClassGroupKey = "footerCellClass";
inline constexpr const char* PSHeaderDetailTextGroupKey = "headerDetailText";
inline constexpr const char* PSHeaderViewKey = "headerView";
inline constexpr const char* PSFooterViewKey = "footerView";
inline constexpr const char* PSIsRadioGroupKey = "isRadioGroup";
inline constexpr const char* PSRadioGroupCheckedSpecifierKey = "radioGroupCheckedSpecifier";

// Links and other pages.
inline constexpr const char* PSDetailControllerClassKey = "detail";
inline constexpr const char* PSBundleIsControllerKey = "isController";
inline constexpr const char* PSBundlePathKey = "bundle";
inline constexpr const char* PSLazilyLoadedBundleKey = "lazy-bundle";
inline constexpr const char* PSBundleOverridePrincipalClassKey = "overridePrincipalClass";
inline constexpr const char* PSSetupCustomClassKey = "customControllerClass";
inline constexpr const char* PSEditPaneClassKey = "pane";

// Lists of choices.
inline constexpr const char* PSValidValuesKey = "validValues";
inline constexpr const char* PSValidTitlesKey = "validTitles";
inline constexpr const char* PSShortTitlesKey = "shortTitles";
// Names a selector sent to the row's target, which must answer an array. A string here also makes
// the list page ask the data sources before it builds its items.
inline constexpr const char* PSValuesDataSourceKey = "valuesDataSource";
// Asked after the values have arrived; without an array in answer, the values serve as their own
// titles.
inline constexpr const char* PSTitlesDataSourceKey = "titlesDataSource";
// Without an array in answer the short titles are left empty, and shortTitleForValue falls back to
// the full titles.
inline constexpr const char* PSShortTitlesDataSourceKey = "shortTitlesDataSource";
// Belongs to the link-list row, but is shown on the page it opens: itemsFromParent copies it to
// the group's footerText when it is a string.
inline constexpr const char* PSStaticTextMessageKey = "staticTextMessage";
inline constexpr const char* PSDeferItemSelectionKey = "deferItemSelection";

// Sliders.
inline constexpr const char* PSControlMinimumKey = "min";
inline constexpr const char* PSControlMaximumKey = "max";
inline constexpr const char* PSSliderShowValueKey = "showValue";
inline constexpr const char* PSSliderIsSegmented = "isSegmented";
inline constexpr const char* PSSliderSegmentCount = "segmentCount";
inline constexpr const char* PSSliderIsContinuous = "isContinuous";
inline constexpr const char* PSSliderLeftImageKey = "leftImage";
inline constexpr const char* PSSliderRightImageKey = "rightImage";

// Text fields.
inline constexpr const char* PSPlaceholderKey = "placeholder";
inline constexpr const char* PSKeyboardTypeKey = "keyboard";
inline constexpr const char* PSNumberKeyboardKey = "isNumeric";
inline constexpr const char* PSDecimalKeyboardKey = "isDecimalPad";
inline constexpr const char* PSEmailAddressKeyboardKey = "isEmail";
inline constexpr const char* PSEmailAddressingKeyboardKey = "isEmailAddressing";
inline constexpr const char* PSURLKeyboardKey = "isURL";
inline constexpr const char* PSIPKeyboardKey = "isIP";
inline constexpr const char* PSAutoCapsKey = "autoCaps";
inline constexpr const char* PSAutoCorrectionKey = "autoCorrection";
inline constexpr const char* PSTextFieldNoAutoCorrectKey = "noAutoCorrect";
// An older header's spelling of the same key; both are read.
inline constexpr const char* PSTextFieldNotAutoCorrectKey = "notAutoCorrect";
inline constexpr const char* PSBestGuesserKey = "bestGuess";
inline constexpr const char* PSTextViewBottomMarginKey = "textViewBottomMargin";

// Buttons and confirmations.
inline constexpr const char* PSActionKey = "action";
inline constexpr const char* PSButtonActionKey = "buttonAction";
inline constexpr const char* PSConfirmationKey = "confirmation";
inline constexpr const char* PSConfirmationDestructiveKey = "isDestructive";
inline constexpr const char* PSCancelKey = "cancel";
// The confirmation's own title; the row's title is under "label", so the two do not collide.
inline constexpr const char* PSConfirmationTitleKey = "title";
inline constexpr const char* PSConfirmationPromptKey = "prompt";
inline constexpr const char* PSConfirmationOKKey = "okTitle";
inline constexpr const char* PSConfirmationCancelKey = "cancelTitle";

// Set by the framework at run time.
inline constexpr const char* PSTableCellKey = "cellObject";
// Left out of row comparison together with "cellObject" and "control-loading", so a row on screen
// can still equal its copy that has no control yet.
inline constexpr const char* PSControlKey = "control";
inline constexpr const char* PSControlIsLoadingKey = "control-loading";
// Takes part in isEqualToSpecifier, unlike the three keys above it.
inline constexpr const char* PSDeletionActionKey = "deletionAction";

// The selectors the loader gives a row that names no getter or setter of its own.
inline constexpr const char* kPSDefaultGetterSelector = "readPreferenceValue:";
// The spelling, colons included, must match what PSViewController registers, since the rows reach
// the method by this text. The two arguments arrive in the order performSetterWithValue sends
// them: the value, then the row.
inline constexpr const char* kPSDefaultSetterSelector = "setPreferenceValue:specifier:";

}  // namespace ovp
