// The cell of a settings row (see PSTableCell.h).
#include "platform/prefs/cells/PSTableCell.h"

#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/views/UIActivityIndicatorView.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"

namespace ovp {
namespace {

// Rows whose value the cell reads: every kind but group headers, buttons and static text.
bool showsValue(PSCellType type) {
    // For the three kinds left out, the refresh neither calls the row's getter nor changes the
    // cell's stored value.
    return type != PSGroupCell && type != PSButtonCell && type != PSStaticTextCell;
}

}  // namespace

OVP_DEFINE_CLASS(PSTableCell) {
    builder
        .method("initWithStyle:reuseIdentifier:specifier:",
                [](PSTableCell& self, int64_t style, const std::optional<std::string>& identifier,
                   const std::shared_ptr<PSSpecifier>& specifier) {
                    return self.initWithStyle(static_cast<UITableViewCellStyle>(style), identifier, specifier);
                })
        .method("refreshCellContentsWithSpecifier:", OVP_IMPL(refreshCellContentsWithSpecifier))
        .property("specifier", OVP_IMPL(specifier), OVP_IMPL(setSpecifier))
        .property("value", [](const PSTableCell& self) { return self.value(); }, OVP_IMPL(setValue))
        .property("title", OVP_IMPL(title), OVP_IMPL(setTitle))
        .property("cellEnabled", OVP_IMPL(cellEnabled), OVP_IMPL(setCellEnabled))
        .method("type", OVP_IMPL(type))
        .method("setChecked:", OVP_IMPL(setChecked));
    builder.classMethod("cellTypeFromString:", [](const std::string& name) {
        return static_cast<int64_t>(PSTableCell::cellTypeFromString(name));
    });
    builder.classMethod("stringFromCellType:", [](int64_t type) {
        return PSTableCell::stringFromCellType(static_cast<int32_t>(type));
    });
}

// Without a specifier the cell is only given its style and keeps the default type until a later
// refresh.
std::shared_ptr<UIView> PSTableCell::initWithStyle(UITableViewCellStyle style,
                                                   const std::optional<std::string>& reuseIdentifier,
                                                   const std::shared_ptr<PSSpecifier>& specifier) {
    UITableViewCell::initWithStyle(style, reuseIdentifier);
    if (specifier) {
        // The refresh sets the type and the row again, but an override that works before calling
        // the base refresh already finds both here.
        type_ = specifier->cellType();
        setSpecifier(specifier);
        refreshCellContentsWithSpecifier(specifier);
    }
    return std::static_pointer_cast<UIView>(shared_from_this());
}

void PSTableCell::setSpecifier(const std::shared_ptr<PSSpecifier>& specifier) { specifier_ = specifier; }

// The row and its type are stored first because the accessory and setValue below depend on them. A
// null specifier leaves the cell as it was.
void PSTableCell::refreshCellContentsWithSpecifier(const std::shared_ptr<PSSpecifier>& specifier) {
    if (!specifier) return;
    setSpecifier(specifier);
    type_ = specifier->cellType();
    setTitle(specifier->name());
    if (type_ == PSButtonCell || type_ == PSStaticTextCell) {
        const Value& alignment = specifier->propertyForKey(PSAlignmentKey);
        if (!alignment.isNull()) {
            int64_t value = alignment.integerValue();
            // Only 0 to 4 are cast to an alignment; a number such as 7 leaves the label's
            // alignment alone.
            if (value >= 0 && value <= 4) textLabel()->setTextAlignment(static_cast<NSTextAlignment>(value));
        }
    }
    // This key holds a loaded image, not a name. The list page fills it before it creates the
    // cell.
    if (auto icon = specifier->propertyForKey(PSIconImageKey).objectAs<UIImage>()) {
        if (auto view = imageView()) view->setImage(icon);
    }
    if (type_ == PSStaticTextCell || type_ == PSGroupCell) setSelectionStyle(UITableViewCellSelectionStyle::None);
    applyAccessory();
    // The call is virtual, so in a control row this is also where the control takes on the row's
    // value.
    if (showsValue(type_)) setValue(specifier->performGetter());
    Value enabled = specifier->propertyForKey(PSEnabledKey);
    // A row that doesn't mention the enabled key counts as enabled.
    setCellEnabled(enabled.isNull() || enabled.boolValue());
}

// Runs on each refresh and when a list item's checkmark changes, so repeating it must do no harm.
// Types not named here keep the accessory they have.
void PSTableCell::applyAccessory() {
    switch (type_) {
        case PSLinkCell:
        case PSLinkListCell:
            setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
            break;
        case PSListItemCell:
            setAccessoryType(checked_ ? UITableViewCellAccessoryType::Checkmark : UITableViewCellAccessoryType::None);
            break;
        case PSSpinnerCell:
            // A spinner already in place is kept, so a refresh doesn't replace the running
            // indicator with a new one.
            if (!std::dynamic_pointer_cast<UIActivityIndicatorView>(accessoryView())) {
                auto spinner = std::make_shared<UIActivityIndicatorView>();
                spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle::Gray);
                spinner->startAnimating();
                setAccessoryView(spinner);
            }
            break;
        default:
            break;
    }
}

// The value is stored even when the style has no detail label. Text is written for link lists,
// which use the short title, and for title-value rows.
void PSTableCell::setValue(const Value& value) {
    value_ = value;
    auto detailLabel = detailTextLabel();
    if (!detailLabel) return;
    auto row = specifier();
    if (type_ == PSLinkListCell && row) {
        detailLabel->setText(row->shortTitleForValue(value));
    } else if (type_ == PSTitleValueCell) {
        auto title = row ? row->titleForValue(value) : std::nullopt;
        if (title) {
            detailLabel->setText(title);
        } else if (value.isString() || value.isNumber()) {
            // A value without a matching title is shown as its own text if it is a string or
            // number; other kinds clear the label.
            detailLabel->setText(value.stringValue());
        } else {
            detailLabel->setText(std::nullopt);
        }
    }
}

std::optional<std::string> PSTableCell::title() { return textLabel()->text(); }

void PSTableCell::setTitle(const std::optional<std::string>& title) { textLabel()->setText(title); }

std::optional<std::string> PSTableCell::detail() {
    auto label = detailTextLabel();
    return label ? label->text() : std::nullopt;
}

// Blocks touches on the whole cell as well as changing the look of its labels.
void PSTableCell::setCellEnabled(bool enabled) {
    cellEnabled_ = enabled;
    setUserInteractionEnabled(enabled);
    textLabel()->setEnabled(enabled);
    if (auto label = detailTextLabel()) label->setEnabled(enabled);
}

void PSTableCell::setChecked(bool checked) {
    checked_ = checked;
    // The flag is kept for other types too, but their accessory is not touched.
    if (type_ == PSListItemCell) applyAccessory();
}

// Looks the class up by name, so this file needs no include of the subclasses. Types without an
// entry use the plain cell.
Class* PSTableCell::standardCellClassForType(PSCellType type) {
    const char* name = "PSTableCell";
    switch (type) {
        case PSSwitchCell: name = "PSSwitchTableCell"; break;
        case PSSliderCell: name = "PSSliderTableCell"; break;
        case PSSegmentCell: name = "PSSegmentTableCell"; break;
        case PSEditTextCell:
        case PSSecureEditTextCell:
        case PSEditTextViewCell: name = "PSEditableTableCell"; break;
        default: break;
    }
    Class* found = Class::named(name);
    // A name that isn't registered falls back to the plain cell class.
    return found ? found : Class::of<PSTableCell>();
}

Class* PSTableCell::cellClassForSpecifier(const PSSpecifier& specifier) {
    const Value& named = specifier.propertyForKey(PSCellClassKey);
    if (const std::string* name = named.asString(); name && !name->empty()) {
        Class* own = Class::named(*name);
        // The list page creates the cell as a PSTableCell, so a class outside that family is
        // passed over and the type's standard class is used.
        if (own && own->isSubclassOfClass(Class::of<PSTableCell>())) return own;
    }
    return standardCellClassForType(specifier.cellType());
}

// Joins class and type, so rows of one class but different types, such as a link and a button, get
// different identifiers.
std::string PSTableCell::reuseIdentifierForSpecifier(const PSSpecifier& specifier) {
    return cellClassForSpecifier(specifier)->name() + ":" + PSStringFromCellType(specifier.cellType());
}

// setValue writes detail text for just these two types, and Value1 is the style that gives them a
// detail label.
UITableViewCellStyle PSTableCell::cellStyleForType(PSCellType type) {
    switch (type) {
        case PSLinkListCell:
        case PSTitleValueCell:
            return UITableViewCellStyle::Value1;
        default:
            return UITableViewCellStyle::Default;
    }
}

}  // namespace ovp
