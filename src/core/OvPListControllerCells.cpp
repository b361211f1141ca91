// OvPListController(Cells): row decoration, enabling and avatars (see the header).
#include "src/core/OvPListControllerCells.h"

#include <algorithm>

#include "platform/foundation/files/DeviceRoot.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/text/Locale.h"
#include "platform/prefs/cells/PSControlTableCell.h"
#include "platform/prefs/cells/PSEditableTableCell.h"
#include "platform/prefs/cells/PSSliderTableCell.h"
#include "platform/prefs/specifiers/PSKeys.h"
#include "platform/ui/app/UIScreen.h"
#include "platform/ui/controls/UISlider.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"
#include "platform/ui/gestures/UILongPressGestureRecognizer.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UIImageView.h"
#include "platform/ui/views/UILabel.h"
#include "src/appearance/PSViewControllerTint.h"
#include "src/cells/OvPDeveloperCell.h"
#include "src/cells/OvPDeveloperCellModern.h"
#include "src/cells/OvPDeveloperLinks.h"
#include "src/core/OvPListController.h"
#include "src/services/OvPRemoteImageLoader.h"
#include "src/util/UIColorOvPreferences.h"

namespace ovp {
namespace {

// Turns preference specifiers into dressed table cells. The base class builds a cell, decorateCell
// styles it from the row's properties, and developer cells go on to avatarForCell, which shows a
// cached picture or starts a load that finishes later. setCellForRowAtIndexPath takes the same
// road before it switches a row on or off, so decoration can run repeatedly on one cell. The
// helpers below hide the two developer cell classes, which keep their picture and address in
// different ways.
bool hasProperty(const PSSpecifier& specifier, std::string_view key) { return !specifier.propertyForKey(key).isNull(); }

// Accepts text or a number, so a user name stored as the number 42 becomes "42". Other kinds of
// value, including an absent one, count as no name.
std::optional<std::string> nameProperty(const PSSpecifier& specifier, std::string_view key) {
    const Value value = specifier.propertyForKey(key);
    if (value.isString() || value.isNumber()) return value.stringValue();
    return std::nullopt;
}

// The two developer cells share no picture interface here, so each is tried by cast. Another kind
// of cell is left untouched.
void showAvatar(PSTableCell& cell, const std::shared_ptr<UIImage>& image) {
    if (auto old = dynamic_cast<OvPDeveloperCell*>(&cell)) {
        if (auto view = old->avatar()) view->setImage(image);
    } else if (auto modern = dynamic_cast<OvPDeveloperCellModern*>(&cell)) {
        modern->setImage(image);
    }
}

std::optional<std::string> avatarURLOf(const PSTableCell& cell) {
    if (auto old = dynamic_cast<const OvPDeveloperCell*>(&cell)) return old->avatarURL();
    if (auto modern = dynamic_cast<const OvPDeveloperCellModern*>(&cell)) return modern->avatarURL();
    return std::nullopt;
}

}  // namespace

void OvPListControllerCells::registerMethods(ClassBuilder<OvPListController>& builder) {
    using Self = OvPListController;
    builder
        .method("setCellForRowAtIndexPath:enabled:",
                [](Self& self, const std::shared_ptr<NSIndexPath>& path, bool enabled) {
                    self.setCellForRowAtIndexPath(path, enabled);
                })
        .method("avatarForCell:", [](Self& self, const std::shared_ptr<PSTableCell>& cell) { self.avatarForCell(cell); })
        .method("tableView:willDisplayCell:forRowAtIndexPath:",
                [](Self& self, const std::shared_ptr<UITableView>& table, const std::shared_ptr<UITableViewCell>& cell,
                   const std::shared_ptr<NSIndexPath>& path) {
                    // willDisplayCell takes the table by reference, so a null table has to be
                    // stopped before it is dereferenced.
                    if (table) self.willDisplayCell(*table, cell, path);
                });
}

std::optional<std::string> OvPListControllerCells::avatarCachePath(OvPListController& page, const PSTableCell& cell) {
    // The class test comes first, so an ordinary row that happens to have a `username` property
    // never yields an avatar path.
    if (!dynamic_cast<const OvPDeveloperCell*>(&cell) && !dynamic_cast<const OvPDeveloperCellModern*>(&cell)) {
        return std::nullopt;
    }
    auto row = cell.specifier();
    if (!row) return std::nullopt;
    auto username = nameProperty(*row, "username");
    if (!username) return std::nullopt;
    // A missing provider is passed on as empty text and does not stop the lookup, whereas a
    // missing user name has already ended it above.
    return OvPDeveloperLinks::avatarCachePath(page.cacheDirectoryPath(), nameProperty(*row, "provider").value_or(""),
                                              *username);
}

// Decoration hangs on the cast: a null cell, or one that is not a PSTableCell, is returned exactly
// as the base class gave it.
std::shared_ptr<UITableViewCell> OvPListController::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const std::shared_ptr<NSIndexPath>& indexPath) {
    auto cell = PSListController::cellForRowAtIndexPath(tableView, indexPath);
    if (auto row = std::dynamic_pointer_cast<PSTableCell>(cell)) decorateCell(row, indexPath);
    return cell;
}

// Steps 1 to 4 are independent and can all apply to one cell, while step 5 picks a single branch.
// The gesture is the one step that adds an object to the cell, which is why it alone needs a
// marker against repeats.
void OvPListController::decorateCell(const std::shared_ptr<PSTableCell>& cell,
                                     const std::shared_ptr<NSIndexPath>& indexPath) {
    auto row = cell->specifier();
    if (!row) return;
    auto title = cell->textLabel();
    auto detail = cell->detailTextLabel();

    // 1. Line count, or text that shrinks to fit.
    const Value lines = row->propertyForKey("numberOfLines");
    // The test is for presence, so a stored 0 takes this branch too, and a UILabel reads 0 as no
    // line limit. The detail label is left alone here.
    if (!lines.isNull()) {
        title->setNumberOfLines(lines.intValue());
    } else {
        title->setAdjustsFontSizeToFitWidth(true);
        if (detail) detail->setAdjustsFontSizeToFitWidth(true);
    }

    // 2. Title colour: the row's own, else the page's tint.
    if (hasProperty(*row, "tintColor")) {
        const Value tint = row->propertyForKey("tintColor");
        const std::string* text = tint.asString();
        title->setTextColor(UIColorOvPreferences::ovp_colorFromHexString(
            text ? std::optional<std::string_view>(*text) : std::nullopt));
    } else if (auto tint = PSViewControllerTint::ovp_tintColor(*this)) {
        title->setTextColor(tint);
    }

    // 3. The copy-to long press, once per cell.
    auto own = specifier();
    // Worked out once because both the gesture step and the class step depend on it.
    const bool slider = std::dynamic_pointer_cast<PSSliderTableCell>(cell) != nullptr;
    // `own` is the page's specifier, not the row's, so the copy gesture is switched on for the
    // page as a whole.
    if (own && hasProperty(*own, "copyToTitlesAndKeys") && !slider &&
        cell->associatedValue(OvPListControllerCells::kCopyGestureKey).isNull()) {
        auto press = UIGestureRecognizer::make<UILongPressGestureRecognizer>();
        press->setNumberOfTouchesRequired(1);
        press->setMinimumPressDuration(0.5);
        press->setDelegate(cell);
        // The cell owns the recognizer and the recognizer owns this callback, so a strong
        // reference would keep the page alive for as long as the cell.
        WeakRef<Object> page = shared_from_this();
        press->addCallback([page](UIGestureRecognizer& recognizer) {
            if (recognizer.state() != UIGestureRecognizerState::Began) return;
            if (auto target = page.lock()) {
                // Going through the selector reaches the copy category's handler without this code
                // depending on that category's header.
                target->performSelector("longPressed:", Value(recognizer.shared_from_this()));
            }
        });
        cell->addGestureRecognizer(press);
        // This is the value tested above; without it, every redraw of the cell would add another
        // recognizer and one press would fire several times.
        cell->setAssociatedValue(OvPListControllerCells::kCopyGestureKey, Value(press));
    }

    // 4. A hidden separator: the inset pushes it past the screen's right edge.
    if (row->propertyForKey("seporatorHidden").boolValue() || row->propertyForKey("separatorHidden").boolValue()) {
        // On a screen 390 points wide the right inset is 390, which leaves no width for the line
        // in a cell of that size. Either spelling of the property is enough.
        cell->setSeparatorInset({0, 0, 0, UIScreen::mainScreen()->bounds().width()});
    }

    // 5. By class, first match.
    if (slider) {
        // Only a true value acts. False or absent leaves the slider's continuous setting as it
        // was, and the control comes from the row's properties rather than from the cell.
        if (row->propertyForKey(PSSliderIsContinuous).boolValue()) {
            if (auto control = row->propertyForKey(PSControlKey).objectAs<UISlider>()) control->setContinuous(true);
        }
    } else if (std::dynamic_pointer_cast<OvPDeveloperCell>(cell) || std::dynamic_pointer_cast<OvPDeveloperCellModern>(cell)) {
        avatarForCell(cell);
        if (auto tint = PSViewControllerTint::ovp_tintColor(*this)) cell->setTintColor(tint);
    } else if (Class* display = Class::named("OvColorDisplayCell"); display && cell->isKindOfClass(display)) {
        // The class is found by its runtime name, so if none is registered under it the test fails
        // and the cell moves on to the branches below.
        row->setProperty(Value(shared_from_this()), "parent");
    } else if (auto editable = std::dynamic_pointer_cast<PSEditableTableCell>(cell)) {
        if (auto field = editable->textField()) {
            field->setTextColor(UIColor::lightGrayColor());
            field->setTextAlignment(NSTextAlignment::Right);
            auto indexed = specifierAtIndexPath(indexPath);
            if (indexed && (hasProperty(*indexed, "isDecimalPad") || hasProperty(*indexed, "isDecimalWithNegative"))) {
                const bool point = Locale::currentLocale().decimalSeparator() == ".";
                field->setKeyboardType(point ? UIKeyboardType::DecimalPad : UIKeyboardType::NumberPad);
            }
        }
    } else {
        applyFontRule(*cell);
    }
}

// Changes the font only when the row opens the fonts list and its detail text is one of the listed
// names. Each failed condition returns early and leaves the label's font as it is.
void OvPListController::applyFontRule(PSTableCell& cell) {
    auto row = cell.specifier();
    auto detail = cell.detailTextLabel();
    if (!row || !detail || !detail->text()) return;
    Class* fonts = row->detailControllerClass();
    // The name is compared exactly, so a subclass of that controller does not qualify.
    if (!fonts || fonts->name() != "OvListFontsController") return;
    // The value stays in a local because `list` points into it and is read further down.
    const Value names = performSelector("fontNames");
    const Array* list = names.asArray();
    if (!list) return;
    const std::string& chosen = *detail->text();
    const bool listed = std::any_of(list->begin(), list->end(), [&](const Value& name) {
        const std::string* text = name.asString();
        return text && *text == chosen;
    });
    if (!listed) return;
    // The label's present size is kept, so a 15 point label stays at 15 points in the new font.
    const double size = detail->font() ? detail->font()->pointSize() : UIFont::labelFontSize();
    Class* fontClass = Class::of<UIFont>();
    // The runtime loader is asked first and the plain lookup by name is the fallback. If both give
    // nothing, the label keeps its font.
    auto font = fontClass->performSelector("loadFontWithName:size:", Value(chosen), Value(size)).objectAs<UIFont>();
    if (!font) font = UIFont::fontWithName(chosen, size);
    if (font) detail->setFont(font);
}

// Asks this page for the cell, so the row is fully decorated before its state changes. A missing
// path, table or preference cell ends the call with nothing changed.
void OvPListController::setCellForRowAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath, bool enabled) {
    auto tableView = table();
    if (!indexPath || !tableView) return;
    auto cell = std::dynamic_pointer_cast<PSTableCell>(cellForRowAtIndexPath(*tableView, indexPath));
    if (!cell) return;
    cell->setUserInteractionEnabled(enabled);
    cell->textLabel()->setEnabled(enabled);
    if (auto detail = cell->detailTextLabel()) detail->setEnabled(enabled);
    cell->setClipsToBounds(true);
    // The control inside such a cell has an enabled state of its own, which the cell's interaction
    // flag does not alter.
    if (auto control = std::dynamic_pointer_cast<PSControlTableCell>(cell)) {
        if (auto inner = control->control()) inner->setEnabled(enabled);
    }
    // decorateCell applies this rule only in its last branch; here it also reaches cells that took
    // another one. For a plain row it simply repeats the same result.
    applyFontRule(*cell);
}

void OvPListController::willDisplayCell(UITableView&, const std::shared_ptr<UITableViewCell>& cell,
                                        const std::shared_ptr<NSIndexPath>&) {
    if (auto modern = std::dynamic_pointer_cast<OvPDeveloperCellModern>(cell)) modern->fixImage();
}

void OvPListController::avatarForCell(const std::shared_ptr<PSTableCell>& cell) {
    if (!cell) return;
    auto path = OvPListControllerCells::avatarCachePath(*this, *cell);
    if (!path) return;  // no user name, or a name that would leave the cache folder
    // A cached picture ends the work here, before the address is looked at, so a hit starts no
    // load even if the row has no address.
    if (auto cached = OvPRemoteImageLoader::cachedImage(*path)) {
        showAvatar(*cell, cached);
        return;
    }
    auto url = avatarURLOf(*cell);
    if (!url) return;
    // The load can outlast the cell, so neither closure holds it; each locks it again when it
    // runs.
    WeakRef<PSTableCell> weakCell = cell;
    WeakRef<PSSpecifier> shownRow = cell->specifier();
    OvPRemoteImageLoader::shared().load(
        {*path, *url, *path},
        [weakCell, shownRow] {
            // A cell that now shows another row keeps its own picture.
            auto current = weakCell.lock();
            auto row = shownRow.lock();
            // If the cell asked for row A and was reused for row B before the load ended, its
            // specifier is B and the answer is no. A released cell or row also gives no.
            return current && row && current->specifier() == row;
        },
        [weakCell](const std::shared_ptr<UIImage>& image) {
            if (auto current = weakCell.lock()) showAvatar(*current, image);
        });
}

}  // namespace ovp
