// The number row with its key bar (see the header).
#include "src/cells/OvPValueCell.h"

#include <algorithm>

#include "platform/foundation/text/Locale.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/controls/UIButton.h"
#include "platform/ui/controls/UITextField.h"
#include "src/views/OvPAccessoryView.h"

namespace ovp {
namespace {

// Runs a text row for numbers whose keyboard carries a bar of extra keys, and turns taps on those
// keys into edits of the field. Initialisation prepares the formatter, the hidden bar and the
// locale flag, and only then reads the row's settings, because that reading needs the bar and the
// flag. Key titles link the bar to the text: reading the settings records each title with its text
// in a dictionary, and a tap looks up its button's title there. Values set on the cell pass
// through setValue(), which applies the formatter when the row asks for it.
Value fieldOf(const Dictionary& fields, std::string_view key) {
    const Value* found = fields.find(key);
    return found ? *found : Value();
}

}  // namespace

OVP_DEFINE_CLASS(OvPValueCell) {
    using Self = OvPValueCell;
    // The bar's buttons are made with the selector names "replaceOrInsertText:" and
    // "toggleNegetiveValue", so these strings must stay identical to the ones used when the keys
    // are built, odd spelling included.
    builder.method("refreshCellWithContentsOfSpecifier:", OVP_IMPL(refreshCellWithContentsOfSpecifier))
        .method("formattedValueForValue:", OVP_IMPL(formattedValueForValue))
        .method("toggleNegetiveValue", OVP_IMPL(toggleNegetiveValue))
        .method("replaceOrInsertText:", OVP_IMPL(replaceOrInsertText))
        .method("setValue:", OVP_IMPL(setValue))
        .method("formatsDecimals", OVP_IMPL(formatsDecimals))
        .method("localeDecimalInvalid", OVP_IMPL(localeDecimalInvalid))
        .method("accessoryTitlesAndKeys", [](const Self& self) { return self.accessoryTitlesAndKeys(); });
}

std::shared_ptr<UIView> OvPValueCell::initWithStyle(UITableViewCellStyle style,
                                                    const std::optional<std::string>& reuseIdentifier,
                                                    const std::shared_ptr<PSSpecifier>& specifier) {
    PSEditableTableCell::initWithStyle(style, reuseIdentifier, specifier);
    numberFormatter_.setNumberStyle(NumberFormatterStyle::Decimal);
    numberFormatter_.setMaximumFractionDigits(4);
    numberFormatter_.setDecimalSeparator(std::string("."));
    // With "." forced as the decimal point, the locale's grouping ("." in German) would make
    // 1234.5 read "1.234.5", which is stored back as a different number: no grouping.
    numberFormatter_.setUsesGroupingSeparator(false);

    const double width = UIScreen::mainScreen()->bounds().width();
    accessoryView_ = std::make_shared<OvPAccessoryView>();
    accessoryView_->initWithSize({width, kBarHeight}, shared_from_this());
    accessoryView_->setHidden(true);
    if (auto field = textField()) field->setInputAccessoryView(accessoryView_);

    // Must be set before the refresh on the next line, which adds the "." key only when this flag
    // is true.
    localeDecimalInvalid_ = Locale::currentLocale().decimalSeparator() != ".";
    refreshCellWithContentsOfSpecifier(specifier);
    // The platform showed the value before the formatting setting was read.
    if (formatsDecimals_ && specifier) setValue(value());
    return std::static_pointer_cast<UIView>(shared_from_this());
}

// Builds the keys in a local list and hands them to the bar in one go. Without a specifier or a
// bar it stops early, leaving the title dictionary empty and formatsDecimals_ as it was.
void OvPValueCell::refreshCellWithContentsOfSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    accessoryTitlesAndKeys_ = Dictionary{};
    std::vector<std::shared_ptr<UIButton>> keys;
    if (!specifier || !accessoryView_) return;

    const Value entries = specifier->propertyForKey("accessoryButtons");
    if (const Array* list = entries.asArray()) {
        for (const Value& entry : *list) {
            const Dictionary* fields = entry.asDictionary();
            if (!fields) continue;
            const int64_t wanted = fieldOf(*fields, "index").intValue();
            // The upper bound is the number of keys placed so far, so entries depend on their
            // order in the list: with two keys placed, index 5 becomes 2 (append) and index -1
            // becomes 0 (front).
            const size_t index = static_cast<size_t>(std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(keys.size())));
            // Handled before the title and value checks, since a separator needs neither and gets
            // no dictionary entry.
            if (fieldOf(*fields, "separator").boolValue()) {
                keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(index), OvPAccessoryView::accessoryButtonSpace());
                continue;
            }
            const Value title = fieldOf(*fields, "title");
            const Value text = fieldOf(*fields, "value");
            if (!title.isString() || !text.isString()) continue;
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(index),
                        accessoryView_->accessoryButtonWithTitle(*title.asString(), "replaceOrInsertText:"));
            // Entries are stored by title, so two keys with the same title share one text, that of
            // the later entry.
            accessoryTitlesAndKeys_.set(*title.asString(), text);
        }
    }
    formatsDecimals_ = specifier->propertyForKey("formatsDecimals").boolValue();
    if (specifier->propertyForKey("isDecimalWithNegative").boolValue()) {
        if (auto field = textField()) field->setKeyboardType(UIKeyboardType::DecimalPad);
        keys.push_back(accessoryView_->accessoryButtonWithTitle("+/-", "toggleNegetiveValue"));
    }
    if (localeDecimalInvalid_) {
        accessoryTitlesAndKeys_.set(".", Value(std::string(".")));
        keys.push_back(accessoryView_->accessoryButtonWithTitle(".", "replaceOrInsertText:"));
    }
    if (!keys.empty()) {
        accessoryView_->addAccessoryButtons(keys);
        accessoryView_->setHidden(false);
    }
}

std::string OvPValueCell::formattedValueForValue(const Value& value) const {
    return numberFormatter_.stringFromNumber(static_cast<double>(value.floatValue()));
}

// Only numbers and strings are formatted; other values, null among them, go to the base class
// unchanged. With formatting on, 0.123456 is shown as "0.1235".
void OvPValueCell::setValue(const Value& value) {
    if (formatsDecimals_ && (value.isNumber() || value.isString())) {
        PSEditableTableCell::setValue(Value(formattedValueForValue(value)));
    } else {
        PSEditableTableCell::setValue(value);
    }
}

void OvPValueCell::toggleNegetiveValue() {
    auto field = textField();
    // An empty field is left alone: there is no number to flip, and front() below needs at least
    // one character.
    if (!field || field->text().empty()) return;
    const std::string& text = field->text();
    field->setText(text.front() == '-' ? text.substr(1) : "-" + text);
    // Like typing: Done (or leaving the field) stores the flipped number.
    setValueChanged();
}

// Finds the text through the button's title, so a button whose title is not in the dictionary does
// nothing.
void OvPValueCell::replaceOrInsertText(const std::shared_ptr<UIButton>& sender) {
    auto field = textField();
    if (!field || !sender) return;
    auto title = sender->currentTitle();
    if (!title) return;
    const Value* text = accessoryTitlesAndKeys_.find(*title);
    if (!text || !text->isString()) return;
    field->replaceSelectedText(*text->asString());
    setValueChanged();
}

void OvPValueCell::setBounds(const CGRect& bounds) {
    PSEditableTableCell::setBounds(bounds);
    // The bar spans the screen, not the row, so its width is taken from the screen again on each
    // bounds change. The check covers calls made before initWithStyle has created the bar.
    if (accessoryView_) accessoryView_->setFrame({0, 0, UIScreen::mainScreen()->bounds().width(), kBarHeight});
}

}  // namespace ovp
