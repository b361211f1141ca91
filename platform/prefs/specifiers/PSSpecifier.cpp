// One settings row (see PSSpecifier.h).
#include "platform/prefs/specifiers/PSSpecifier.h"

#include <algorithm>
#include <cmath>

#include "platform/prefs/specifiers/PSKeys.h"

namespace ovp {
namespace {

// Keys the framework sets while a row is on screen; they say nothing about the row itself.
bool isRunTimeKey(std::string_view key) {
    // These compare by content because key is a string_view. A further key that is set while a row
    // is displayed has to be added here, or isEqualToSpecifier will see a displayed row as
    // changed.
    return key == PSTableCellKey || key == PSControlKey || key == PSIconImageKey || key == PSControlIsLoadingKey;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    // Just A to Z are changed, whatever the locale; other bytes, such as those of UTF-8 letters,
    // pass through as they are.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

// Nothing, as opposed to empty text, means there is no usable title: the index is past the end or
// the entry is neither string nor number. shortTitleForValue relies on that difference to fall
// back.
std::optional<std::string> textAt(const Array& array, size_t index) {
    if (index >= array.size()) return std::nullopt;
    const Value& title = array[index];
    if (title.isString()) return *title.asString();
    if (title.isNumber()) return title.stringValue();
    return std::nullopt;
}

}  // namespace

// The specifier as the argument of the messages it sends (none when nothing shares it).
std::shared_ptr<Object> PSSpecifier::self() { return weak_from_this().lock(); }

OVP_DEFINE_CLASS(PSSpecifier) {
    builder.method("propertyForKey:", OVP_IMPL(propertyForKey))
        .method("setProperty:forKey:", OVP_IMPL(setProperty))
        .method("removePropertyForKey:", OVP_IMPL(removePropertyForKey))
        .method("properties", [](const PSSpecifier& self) { return self.properties(); })
        .property("cellType", OVP_IMPL(cellType), OVP_IMPL(setCellType))
        .property("name", [](const PSSpecifier& self) { return self.name(); }, OVP_IMPL(setName))
        .property("identifier", OVP_IMPL(identifier), OVP_IMPL(setIdentifier))
        .property("target", OVP_IMPL(target), OVP_IMPL(setTarget))
        .method("performGetter", OVP_IMPL(performGetter))
        .method("performSetterWithValue:", OVP_IMPL(performSetterWithValue))
        .property("detailControllerClass", OVP_IMPL(detailControllerClass), OVP_IMPL(setDetailControllerClass))
        .method("editPaneClass", OVP_IMPL(editPaneClass))
        .method("values", [](const PSSpecifier& self) { return self.values(); })
        .method("setValues:titles:", [](PSSpecifier& self, const Array& values, const Array& titles) {
            self.setValues(values, titles);
        })
        .method("setValues:titles:shortTitles:",
                [](PSSpecifier& self, const Array& values, const Array& titles, const Array& shortTitles) {
                    self.setValues(values, titles, shortTitles);
                })
        .method("loadValuesAndTitlesFromDataSource", OVP_IMPL(loadValuesAndTitlesFromDataSource))
        .method("isEqualToSpecifier:", OVP_IMPL(isEqualToSpecifier));
    builder.classMethod("groupSpecifierWithName:", [](const std::string& name) {
        return PSSpecifier::groupSpecifierWithName(name);
    });
    builder.classMethod("emptyGroupSpecifier", [] { return PSSpecifier::emptyGroupSpecifier(); });
}

// The setter comes before the getter in the arguments, and both are strings, so a swap would
// compile. An empty one means the row has none: performGetter then answers null and
// performSetterWithValue answers false.
std::shared_ptr<PSSpecifier> PSSpecifier::preferenceSpecifierNamed(const std::string& name,
                                                                   const std::shared_ptr<Object>& target,
                                                                   const std::string& setter,
                                                                   const std::string& getter, Class* detail,
                                                                   PSCellType cell, Class* edit) {
    auto specifier = std::make_shared<PSSpecifier>();
    specifier->setName(name);
    specifier->setTarget(target);
    specifier->setSetter(setter);
    specifier->setGetter(getter);
    specifier->setDetailControllerClass(detail);
    specifier->setCellType(cell);
    specifier->setEditPaneClass(edit);
    return specifier;
}

std::shared_ptr<PSSpecifier> PSSpecifier::groupSpecifierWithName(const std::string& name) {
    return preferenceSpecifierNamed(name, nullptr, "", "", nullptr, PSGroupCell, nullptr);
}

std::shared_ptr<PSSpecifier> PSSpecifier::emptyGroupSpecifier() { return groupSpecifierWithName(""); }

Value PSSpecifier::propertyForKey(std::string_view key) const { return properties_.get(key); }

void PSSpecifier::setProperty(const Value& value, const std::string& key) {
    // Setting null removes the key, so a null never gets stored through here. setProperties
    // replaces the whole dictionary without this step.
    if (value.isNull()) {
        properties_.remove(key);
        return;
    }
    properties_.set(key, value);
}

void PSSpecifier::removePropertyForKey(std::string_view key) { properties_.remove(key); }

void PSSpecifier::setProperties(Dictionary properties) { properties_ = std::move(properties); }

void PSSpecifier::setName(const std::string& name) { name_ = name; }

// An explicit id wins, and a numeric one is given as text. Without either the name serves, so
// renaming such a row changes its identifier too.
std::string PSSpecifier::identifier() const {
    const Value& identifier = properties_.get(PSIDKey);
    if (identifier.isString()) return *identifier.asString();
    if (identifier.isNumber()) return identifier.stringValue();
    return name_;
}

// Kept among the properties, not in a field, so propertyForKey and the comparison of rows see it
// as well.
void PSSpecifier::setIdentifier(const std::string& identifier) { properties_.set(PSIDKey, Value(identifier)); }

Value PSSpecifier::performGetter() {
    std::shared_ptr<Object> receiver = target();
    // A row without a target or getter reads as null, which indexOfValue then treats as no choice.
    if (!receiver || getter_.empty()) return Value();
    return receiver->performSelector(getter_, self());
}

// True means the message was sent, not that the value was stored: a page's failed write is noted
// on the page. False means there was no target, no setter or no method for it.
bool PSSpecifier::performSetterWithValue(const Value& value) {
    std::shared_ptr<Object> receiver = target();
    if (!receiver || setter_.empty() || !receiver->respondsToSelector(setter_)) return false;
    receiver->performSelector(setter_, value, self());
    return true;
}

bool PSSpecifier::performButtonAction() {
    std::shared_ptr<Object> receiver = target();
    // The same three conditions as for the setter; the action receives the row as its one
    // argument.
    if (!receiver || action_.empty() || !receiver->respondsToSelector(action_)) return false;
    receiver->performSelector(action_, self());
    return true;
}

// The three lists are parallel by index and are replaced together. Their lengths are not compared,
// so a title is looked up through textAt, which accepts a list that is too short.
void PSSpecifier::setValues(Array values, Array titles, Array shortTitles) {
    values_ = std::move(values);
    titles_ = std::move(titles);
    shortTitles_ = std::move(shortTitles);
}

bool PSSpecifier::valuesMatch(const Value& stored, const Value& listValue) {
    if (stored.isNumber() && listValue.isNumber()) {
        if (stored == listValue) return true;
        double a = stored.doubleValue();
        double b = listValue.doubleValue();
        // A real stored at single precision (or printed with fewer digits) is the same choice.
        double scale = std::max({std::fabs(a), std::fabs(b), 1e-300});
        // The tolerance is relative, about one part in ten million. A stored 0.10000000149 matches
        // 0.1, as they differ by 1.49e-9 and 1e-8 is allowed; 0.50001 does not match 0.5, with a
        // difference of 1e-5 against 5e-8. The floor in scale keeps it above zero.
        return std::fabs(a - b) <= scale * 1e-7;
    }
    return stored == listValue;
}

std::optional<size_t> PSSpecifier::indexOfValue(const Value& value) const {
    // An unset value selects nothing, even if the list itself holds a null.
    if (value.isNull()) return std::nullopt;
    // An exact match wins over a near one, so two close list values stay apart.
    for (size_t index = 0; index < values_.size(); ++index) {
        if (value == values_[index]) return index;
    }
    // Takes the first near match, not the nearest. For the list 1, 1.00000005 and the value
    // 1.00000005, this pass alone would answer 0; the exact pass has already answered 1.
    for (size_t index = 0; index < values_.size(); ++index) {
        if (valuesMatch(value, values_[index])) return index;
    }
    return std::nullopt;
}

// Nothing comes back both for a value outside the list and for a listed value whose title is
// missing.
std::optional<std::string> PSSpecifier::titleForValue(const Value& value) const {
    auto index = indexOfValue(value);
    if (!index) return std::nullopt;
    return textAt(titles_, *index);
}

std::optional<std::string> PSSpecifier::shortTitleForValue(const Value& value) const {
    auto index = indexOfValue(value);
    if (!index) return std::nullopt;
    // The fallback works per entry, so a short list of short titles may cover just the first few
    // values.
    if (auto shortTitle = textAt(shortTitles_, *index)) return shortTitle;
    return textAt(titles_, *index);
}

// Answers false, with the present lists untouched, when there is no target or the values selector
// yields no array.
bool PSSpecifier::loadValuesAndTitlesFromDataSource() {
    std::shared_ptr<Object> receiver = target();
    if (!receiver) return false;
    // Gives null for a selector that is missing, empty or unknown to the target, so an absent data
    // source needs no separate handling below.
    auto ask = [&](const char* key) -> Value {
        const Value& selector = properties_.get(key);
        if (!selector.isString() || selector.asString()->empty()) return Value();
        if (!receiver->respondsToSelector(*selector.asString())) return Value();
        return receiver->performSelector(*selector.asString(), self());
    };
    Value values = ask(PSValuesDataSourceKey);
    // Checked before the other two are asked: titles mean nothing without values to pair them
    // with.
    if (!values.isArray()) return false;
    Value titles = ask(PSTitlesDataSourceKey);
    Value shortTitles = ask(PSShortTitlesDataSourceKey);
    // The lists are replaced once, after the last answer is in. With values 10, 20 and no titles
    // array, the titles become 10, 20 and textAt turns them into text.
    setValues(*values.asArray(), titles.isArray() ? *titles.asArray() : *values.asArray(),
              shortTitles.isArray() ? *shortTitles.asArray() : Array());
    return true;
}

void PSSpecifier::setKeyboardType(KeyboardType keyboard, AutoCapsType autoCaps, AutoCorrectionType autoCorrection) {
    keyboardType_ = keyboard;
    autoCapsType_ = autoCaps;
    autoCorrectionType_ = autoCorrection;
}

// Case does not matter, so "URL" and "url" are the same. The match is on the whole word: "numbers"
// and "numberpad" pick different keyboards, and unknown text gets the default one.
PSSpecifier::KeyboardType PSSpecifier::keyboardTypeForString(std::string_view name) {
    std::string text = lowercase(name);
    if (text == "numbers") return KeyboardNumbersAndPunctuation;
    if (text == "phone") return KeyboardPhonePad;
    if (text == "url") return KeyboardURL;
    if (text == "email") return KeyboardEmailAddress;
    if (text == "decimal" || text == "decimalpad") return KeyboardDecimalPad;
    if (text == "numberpad") return KeyboardNumberPad;
    if (text == "ascii") return KeyboardASCIICapable;
    return KeyboardDefault;
}

PSSpecifier::AutoCapsType PSSpecifier::autoCapsTypeForString(std::string_view name) {
    std::string text = lowercase(name);
    if (text == "sentences") return AutoCapsSentences;
    if (text == "words") return AutoCapsWords;
    if (text == "all" || text == "allcaps" || text == "allcharacters") return AutoCapsAll;
    return AutoCapsNone;
}

// Compares against the two known codes instead of casting, so an out-of-range number becomes the
// default and not an invalid enum value.
PSSpecifier::AutoCorrectionType PSSpecifier::autoCorrectionTypeForNumber(int64_t number) {
    if (number == AutoCorrectionNo) return AutoCorrectionNo;
    if (number == AutoCorrectionYes) return AutoCorrectionYes;
    return AutoCorrectionDefault;
}

bool PSSpecifier::isEqualToSpecifier(const std::shared_ptr<PSSpecifier>& other) const {
    if (!other) return false;
    if (other.get() == this) return true;
    // The name is compared besides the identifier because an explicit id hides it: two rows with
    // the same id and different names are not equal.
    if (cellType_ != other->cellType_ || name_ != other->name_ || identifier() != other->identifier()) return false;
    auto ownKeys = [](const Dictionary& properties) {
        Dictionary kept;
        for (const auto& [key, value] : properties) {
            if (!isRunTimeKey(key)) kept.set(key, value);
        }
        return kept;
    };
    // Filtering both sides lets a row on screen equal a freshly loaded copy. The target, the
    // selectors and the lists of choices held in fields take no part.
    return ownKeys(properties_) == ownKeys(other->properties_);
}

std::string PSSpecifier::description() const {
    return "<PSSpecifier: " + PSStringFromCellType(cellType_) + " \"" + name_ + "\" id " + identifier() + ">";
}

}  // namespace ovp
