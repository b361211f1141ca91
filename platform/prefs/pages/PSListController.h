// PSListController: a settings page, a table of rows made from specifiers. The specifiers, in
// display order, make the sections: each group row (PSGroupCell) starts a section whose header
// is its label and footer its `footerText`; rows before the first group row form a section of
// their own. A row's height is its PSTableCellHeightKey property when it has one (0 shows no
// row), else the table's standard height.
//
// What a tap does, as the framework does it: link and link-list rows push the page their
// detail class names (controllerForSpecifier:, pushController:animate:); button rows send
// their action to their target, after a confirmation alert when the row has one; switches,
// sliders, segments and text rows write through the row's setter from their cells.
//
// Rows are asked of `specifiers` (which a page subclass overrides, usually loading a plist
// with loadSpecifiersFromPlistName:target:) the first time the page needs them. Each row's
// cell is made once (PSTableCell's class rules), kept under the row's PSTableCellKey and
// refreshed from the row whenever the table asks for it, so every row read goes through the
// row's getter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/prefs/cells/PSTableCell.h"
#include "platform/prefs/pages/PSViewController.h"
#include "platform/ui/tables/NSIndexPath.h"
#include "platform/ui/tables/UITableView.h"
#include "platform/ui/tables/UITableViewDataSource.h"
#include "platform/ui/tables/UITableViewDelegate.h"

namespace ovp {

class PSListController : public PSViewController, public UITableViewDataSource, public UITableViewDelegate {
    OVP_CLASS(PSListController, PSViewController)
public:
    PSListController() = default;
    ~PSListController() override;

    // The rows. The framework's own answer is the rows the page has (none until set); page
    // classes override it to load theirs. The table asks for it once, when it first needs
    // the rows; setSpecifiers: replaces them and redraws the table.
    virtual PSSpecifierArray specifiers();
    virtual void setSpecifiers(const PSSpecifierArray& specifiers);
    // The rows as they stand, without asking `specifiers`.
    const PSSpecifierArray& loadedSpecifiers() const { return specifiers_; }

    // loadSpecifiersFromPlistName:target:bundle: (and the form that uses the page's bundle).
    // The named plist of the bundle gives the rows, each with `target` as target, localised
    // through the plist's own strings table. A name that leaves the bundle, a missing or
    // unreadable plist, or no bundle give no rows. The first page of a stack (one without a
    // parent controller) takes the plist's title.
    PSSpecifierArray loadSpecifiersFromPlistName(const std::string& plistName, const std::shared_ptr<Object>& target);
    virtual PSSpecifierArray loadSpecifiersFromPlistName(const std::string& plistName,
                                                         const std::shared_ptr<Object>& target,
                                                         const std::shared_ptr<Bundle>& bundle);

    // Edits of the rows; the animated forms insert and delete the table's rows (whole
    // sections are reloaded when group rows come or go).
    void addSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool animated = false);
    void addSpecifiersFromArray(const PSSpecifierArray& specifiers, bool animated = false);
    void insertSpecifier(const std::shared_ptr<PSSpecifier>& specifier, size_t index, bool animated = false);
    void insertSpecifierAfterSpecifier(const std::shared_ptr<PSSpecifier>& specifier,
                                       const std::shared_ptr<PSSpecifier>& after, bool animated = false);
    void insertContiguousSpecifiers(const PSSpecifierArray& specifiers, size_t index, bool animated = false);
    void removeSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool animated = false);
    void removeSpecifierAtIndex(size_t index, bool animated = false);
    void removeSpecifierID(const std::string& identifier, bool animated = false);
    void removeLastSpecifier(bool animated = false);
    // Removes the rows, which must stand next to each other in the page; otherwise each is
    // removed on its own.
    void removeContiguousSpecifiers(const PSSpecifierArray& specifiers, bool animated = false);
    void replaceContiguousSpecifiers(const PSSpecifierArray& old, const PSSpecifierArray& replacement,
                                     bool animated = false);

    // Finding rows.
    std::shared_ptr<PSSpecifier> specifierForID(const std::string& identifier);
    // The row's position in the page; nothing when it is not on the page.
    std::optional<size_t> indexOfSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    bool containsSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    // Groups and index paths.
    int64_t numberOfGroups();
    // A section's rows, its group row first (when it has one).
    PSSpecifierArray specifiersInGroup(int64_t group);
    // The index path of a row (nullptr for a group row or a row not on the page).
    std::shared_ptr<NSIndexPath> indexPathForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    std::shared_ptr<PSSpecifier> specifierAtIndexPath(const std::shared_ptr<NSIndexPath>& indexPath);
    // The position in the page of the row at the index path.
    std::optional<size_t> indexForIndexPath(const std::shared_ptr<NSIndexPath>& indexPath);
    // The section a row belongs to (its own section for a group row).
    std::optional<int64_t> groupOfSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    // Redrawing rows from their current values.
    void reload();
    void reloadSpecifiers();
    void reloadSpecifier(const std::shared_ptr<PSSpecifier>& specifier, bool animated = false);
    void reloadSpecifierID(const std::string& identifier, bool animated = false);
    void reloadSpecifierAtIndex(size_t index, bool animated = false);
    // Row height changes made between the two animate together (a batch of the table).
    void beginUpdates();
    void endUpdates();

    // The cell made for a row, if any.
    std::shared_ptr<PSTableCell> cachedCellForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // The page a tap on the row pushes: its detail class, given the row as specifier, this
    // page as parent, the stack's root and the page's bundle; nullptr for none.
    virtual std::shared_ptr<UIViewController> controllerForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // Makes a page of the class as the Settings app does: the page knows the row that opens
    // it, its parent, its stack's root and its bundle before its init runs, so a page's own
    // setup can read them. Any of them may be null; nullptr when the class makes no
    // controller.
    static std::shared_ptr<UIViewController> makeController(Class* controllerClass,
                                                            const std::shared_ptr<PSSpecifier>& specifier,
                                                            const std::shared_ptr<PSListController>& parent,
                                                            const std::shared_ptr<Bundle>& bundle);
    // Pushes the page onto the navigation controller this page is in.
    virtual void pushController(const std::shared_ptr<UIViewController>& controller, bool animate);
    // A button row with a `confirmation` dictionary: an action sheet with the confirmation's
    // title and prompt, an OK button (okTitle; destructive with isDestructive) that sends the
    // row's action and a cancel button (cancelTitle) that sends the row's `cancel` selector.
    virtual void showConfirmationViewForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    // The framework keeps a page's rows when the app returns from the background: YES by default.
    virtual bool shouldReloadSpecifiersOnResume() { return true; }

    // The table (made with the view).
    std::shared_ptr<UITableView> table() { return table_; }

    void setSpecifier(const std::shared_ptr<PSSpecifier>& specifier) override;
    void loadView() override;

    // The table's data source and delegate.
    int64_t numberOfSectionsInTableView(UITableView& tableView) override;
    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const std::shared_ptr<NSIndexPath>& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::optional<std::string> titleForFooterInSection(UITableView& tableView, int64_t section) override;
    bool canEditRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    CGFloat heightForRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& tableView, int64_t section) override;
    CGFloat heightForHeaderInSection(UITableView& tableView, int64_t section) override;
    CGFloat heightForFooterInSection(UITableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const std::shared_ptr<NSIndexPath>& indexPath) override;
    UITableViewCellEditingStyle editingStyleForRowAtIndexPath(UITableView& tableView,
                                                              const std::shared_ptr<NSIndexPath>& indexPath) override;

protected:
    // Makes the cell of a row (PSTableCell's class rules), with the row's icon loaded.
    virtual std::shared_ptr<PSTableCell> makeCellForSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // Answers a tap on the row; the framework's rules above.
    virtual void handleTapOnSpecifier(const std::shared_ptr<PSSpecifier>& specifier);
    // Rows as the page shows them: `specifiers` asked once when needed.
    const PSSpecifierArray& rows();

private:
    struct Group {
        size_t start = 0;     // index of its first entry (the group row when it has one)
        bool hasHeader = false;
        size_t count = 0;     // rows, the group row not counted
    };

    void invalidate();
    const std::vector<Group>& groups();
    // A group's header or footer view: the view under `key` (PSHeaderViewKey, PSFooterViewKey),
    // else one made from the view class `classKey` names and kept under `key`.
    std::shared_ptr<UIView> groupView(const std::shared_ptr<PSSpecifier>& group, const char* key, const char* classKey);
    std::shared_ptr<PSSpecifier> groupSpecifier(int64_t section);
    void editRows(const std::function<void()>& edit, const PSSpecifierArray& touched, bool inserting, bool animated);
    void loadIcon(PSSpecifier& specifier);

    PSSpecifierArray specifiers_;
    bool specifiersAsked_ = false;
    bool groupsValid_ = false;
    std::vector<Group> groups_;
    std::unordered_map<const PSSpecifier*, size_t> positions_;
    std::shared_ptr<UITableView> table_;
};

}  // namespace ovp
