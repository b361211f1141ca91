// PSViewController: the Settings framework's page base. A page knows the row that opened it
// (its specifier), the page that pushed it (parentController), the root of its stack
// (rootController) and the bundle its rows come from, and reads and writes row values.
//
// The framework's own value storage, used by rows that name no getter or setter: a row's
// value is the key `key` of the preference domain `defaults` in the system preference store
// (CFPreferences), or the row's `default` while nothing is stored; a write stores the value
// there, synchronises the domain and posts the row's `PostNotification` on the Darwin notify
// center. Rows without `key` or `defaults` store nothing. A domain that is not a plain name
// (one holding "/" or "..") reaches no file: it reads as unset and stores nothing.
//
// Both operations are registered by selector and called by selector from the rows, so a
// subclass's override, a category or a bundle's own method replaces them.
//
// A row setter answers nothing, so a write that did not land (a domain that is not a plain
// name, a folder or a FIFO where the file should be, a full disk) is noted on the page that
// tried it, for the host to show: the `ovp` command turns it into its exit status and the
// web preview into a message. Pages keep the last kMaximumWriteFailures of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/prefs/specifiers/PSSpecifier.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

class PSViewController : public UIViewController {
    OVP_CLASS(PSViewController, UIViewController)
public:
    // A write of a row's (or the page's own) value that did not land.
    struct PreferenceWriteFailure {
        std::string key;
        std::string domain;
        std::string reason;        // the error, naming the file or the domain
        WeakRef<PSSpecifier> row;  // the row written, when the write came from one
    };
    static constexpr size_t kMaximumWriteFailures = 32;

    PSViewController() = default;

    std::shared_ptr<PSSpecifier> specifier() const { return specifier_; }
    virtual void setSpecifier(const std::shared_ptr<PSSpecifier>& specifier);

    // The page that pushed this one (weak).
    std::shared_ptr<UIViewController> parentController() const { return parentController_.lock(); }
    virtual void setParentController(const std::shared_ptr<UIViewController>& parent);
    // The first page of the stack this page belongs to (weak).
    std::shared_ptr<UIViewController> rootController() const { return rootController_.lock(); }
    virtual void setRootController(const std::shared_ptr<UIViewController>& root);

    // The bundle the page's rows come from; may be null.
    std::shared_ptr<Bundle> bundle() const { return bundle_; }
    void setBundle(std::shared_ptr<Bundle> bundle) { bundle_ = std::move(bundle); }

    virtual Value readPreferenceValue(const std::shared_ptr<PSSpecifier>& specifier);
    virtual void setPreferenceValue(const Value& value, const std::shared_ptr<PSSpecifier>& specifier);

    // The framework's store as described above, for callers that want it whatever a
    // subclass does. The setter answers the write's outcome (success when the row names
    // no key or domain: there is nothing to store).
    static Value defaultReadPreferenceValue(const PSSpecifier& specifier);
    static Status defaultSetPreferenceValue(const Value& value, const PSSpecifier& specifier);

    // The writes of this page that did not land, oldest first; take empties the list.
    void notePreferenceWriteFailure(PreferenceWriteFailure failure);
    const std::vector<PreferenceWriteFailure>& preferenceWriteFailures() const { return writeFailures_; }
    std::vector<PreferenceWriteFailure> takePreferenceWriteFailures();

private:
    std::vector<PreferenceWriteFailure> writeFailures_;
    std::shared_ptr<PSSpecifier> specifier_;
    WeakRef<UIViewController> parentController_;
    WeakRef<UIViewController> rootController_;
    std::shared_ptr<Bundle> bundle_;
};

}  // namespace ovp
