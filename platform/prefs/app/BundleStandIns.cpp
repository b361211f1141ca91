// Stand-ins for a bundle's own code, from a plist (see BundleStandIns.h).
#include "platform/prefs/app/BundleStandIns.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/net/Url.h"
#include "platform/foundation/plist/PropertyList.h"
#include "platform/prefs/pages/PSListController.h"
#include "platform/runtime/Class.h"
#include "platform/ui/app/UIApplication.h"
#include "platform/ui/navigation/UIAlertAction.h"
#include "platform/ui/navigation/UIAlertController.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

namespace {

Error standInError(const std::string& text) { return Error(BundleStandIns::kErrorDomain, EINVAL, text); }

// A key that is missing and a key holding another kind of value both give nullopt, so callers
// choose one fallback for the two cases.
std::optional<std::string> text(const Dictionary& dictionary, const char* key) {
    const Value& value = dictionary.get(key);
    if (!value.isString()) return std::nullopt;
    return *value.asString();
}

// What one selector does when it is sent.
Value perform(const std::string& selector, const Dictionary& entry, PSListController& page,
              const BundleStandIns::Host& host) {
    // The four actions are tested one after another and not as alternatives, so an entry with both
    // `alert` and `push` does both, in the order alert, url, present, push. The answer at the end
    // does not depend on whether any of them worked.
    if (const Dictionary* alert = entry.get("alert").asDictionary()) {
        auto controller = UIAlertController::alertControllerWithTitle(text(*alert, "title"), text(*alert, "message"),
                                                                      UIAlertControllerStyle::Alert);
        // "OK" stands in only when `button` is missing or not a string; an empty string is kept as
        // the label.
        controller->addAction(
            UIAlertAction::actionWithTitle(text(*alert, "button").value_or("OK"), UIAlertActionStyle::Cancel));
        page.presentViewController(controller, true, {});
    }
    if (auto address = text(entry, "url")) {
        if (auto url = Url::URLWithString(*address)) {
            UIApplication::sharedApplication()->openURL(*url, Dictionary(), {});
            if (host.note) host.note("stand-in " + selector + " opened " + *address);
        }
    }
    if (const Dictionary* call = entry.get("present").asDictionary()) {
        // What the bundle's code does with the library: a class operation by name whose
        // controller (an alert it builds, say) the page presents.
        Class* receiver = Class::named(text(*call, "class").value_or(""));
        // A missing class or selector becomes an empty string, so the lookup, the send and the
        // note below work on plain strings without testing for nullopt again.
        const std::string operation = text(*call, "selector").value_or("");
        std::vector<Value> arguments;
        if (const Array* list = call->get("arguments").asArray()) arguments.assign(list->begin(), list->end());
        std::shared_ptr<UIViewController> controller;
        // The class is asked before it is sent anything, so an unknown class or selector leaves
        // the controller null and ends in a note. An answer that is not a view controller ends
        // there too, through the null that objectAs gives.
        if (receiver && receiver->respondsToSelector(operation)) {
            controller = receiver->performSelectorWithArguments(operation, Arguments(arguments)).objectAs<UIViewController>();
        }
        if (controller) {
            page.presentViewController(controller, true, {});
        } else if (host.note) {
            // Asking respondsToSelector a second time tells the two failures apart: a class that
            // answered without a controller, and a class or selector that is not there.
            host.note("stand-in " + selector + ": " + text(*call, "class").value_or("") + " " + operation +
                      (receiver && receiver->respondsToSelector(operation) ? " gave no controller to present"
                                                                           : " is not a class operation here"));
        }
    }
    if (auto plist = text(entry, "push")) {
        // The function is tested before it is called because releasePageClass leaves an empty Host
        // behind; an absent pushPlist then counts as a page that was not pushed.
        bool pushed = host.pushPlist && host.pushPlist(*plist);
        if (!pushed && host.note) host.note("stand-in " + selector + ": " + *plist + ".plist is not a page of the bundle");
    }
    return entry.get("returns");
}

// What a made page class answers with: the entries and host of the app it serves now.
struct Answers {
    // One Answers object is shared by the methods installed on a made class and by its MadeClass
    // record. Assigning new entries and a new host to it changes what those methods answer without
    // defining them again.
    Dictionary entries;
    BundleStandIns::Host host;
};

// The record of one runtime class, kept after its app closes so that makePageClass can find it
// again. A record may serve a new app only while `inUse` is false.
struct MadeClass {
    Class* pageClass;
    Class* base;
    std::vector<std::string> selectors;  // sorted
    std::shared_ptr<Answers> answers;
    bool inUse;
};

std::mutex& madeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guarded by madeMutex. The list grows only when makePageClass defines a class, and
// releasePageClass marks a record free instead of erasing it.
std::vector<MadeClass>& madeClasses() {
    static std::vector<MadeClass> classes;
    return classes;
}

}  // namespace

// Reading, parsing and the kind of the root can each fail; the cause's description is kept, but
// the error is given this class's domain and the file's path. The path then serves as the name in
// the messages of fromDictionary.
Result<BundleStandIns> BundleStandIns::read(const std::string& hostPath) {
    auto bytes = FileSystem::readFile(hostPath, kMaximumFileSize);
    if (!bytes) return standInError("stand-ins " + hostPath + ": " + bytes.error().description);
    auto value = PropertyList::read(*bytes);
    if (!value) return standInError("stand-ins " + hostPath + ": " + value.error().description);
    if (!value->isDictionary()) return standInError("stand-ins " + hostPath + ": the root is not a dictionary");
    return fromDictionary(*value->asDictionary(), hostPath);
}

// The first bad entry fails the whole dictionary, and nothing is built until all entries have
// passed. That lets perform treat the fields as well formed. `name` is used in the error messages
// and becomes path().
Result<BundleStandIns> BundleStandIns::fromDictionary(const Dictionary& entries, const std::string& name) {
    static const char* kKeys[] = {"returns", "alert", "url", "push", "present", "forceTouch"};
    for (const auto& [selector, value] : entries) {
        std::string where = "stand-ins " + name + ": \"" + selector + "\"";
        if (selector.empty()) return standInError("stand-ins " + name + ": an empty selector");
        const Dictionary* entry = value.asDictionary();
        if (!entry) return standInError(where + " is not a dictionary");
        for (const auto& [key, field] : *entry) {
            // Unknown keys are refused, so a misspelt key such as "return" is reported instead of
            // leaving the selector silently without an answer.
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                return standInError(where + " has \"" + key + "\", which is none of returns, alert, url, push, present, forceTouch");
        }
        // Each check asks `contains` first: a field left out is fine, while a field that is there
        // with the wrong kind of value is an error.
        if (entry->contains("alert") && !entry->get("alert").isDictionary())
            return standInError(where + ": `alert` is not a dictionary of title, message and button");
        if (entry->contains("url") && (!text(*entry, "url") || !Url::URLWithString(*text(*entry, "url"))))
            return standInError(where + ": `url` is not an address");
        if (entry->contains("present")) {
            const Dictionary* call = entry->get("present").asDictionary();
            const Value& arguments = call ? call->get("arguments") : Value::null();
            // `arguments` may be left out. When given it must be an array: four values pass and
            // five are refused. This is the one place where the limit is enforced, since perform
            // passes on whatever the list holds.
            if (!call || !text(*call, "class") || !text(*call, "selector") ||
                (!arguments.isNull() && (!arguments.isArray() || arguments.asArray()->size() > kMaximumArguments)))
                return standInError(where + ": `present` is not a dictionary of class, selector and at most " +
                                    std::to_string(kMaximumArguments) + " arguments");
        }
        if (entry->contains("push") && (!text(*entry, "push") || text(*entry, "push")->empty()))
            return standInError(where + ": `push` is not a plist name");
        if (entry->contains("forceTouch") && !entry->get("forceTouch").isBoolean())
            return standInError(where + ": `forceTouch` is not a boolean");
    }
    BundleStandIns standIns;
    standIns.path_ = name;
    standIns.entries_ = entries;
    return standIns;
}

std::vector<std::string> BundleStandIns::forceTouchSelectors() const {
    std::vector<std::string> selectors;
    for (const auto& [selector, value] : entries_) {
        if (value.asDictionary() && value.asDictionary()->get("forceTouch").boolValue()) selectors.push_back(selector);
    }
    return selectors;
}

Class* BundleStandIns::makePageClass(Class* pageClass, Host host) const {
    // The counter runs on through all calls. If OvPStandInPage2 is already taken, the loop tries
    // OvPStandInPage3, and the skipped number is not tried again.
    static std::atomic<int> made{0};
    if (!pageClass) return nullptr;
    std::vector<std::string> selectors = entries_.keys();
    // Sorted so that two files naming the same selectors in a different order can share a class.
    std::sort(selectors.begin(), selectors.end());
    // Held from the search to the end, so a free record cannot be taken twice between being found
    // and being marked.
    std::lock_guard lock(madeMutex());
    for (MadeClass& free : madeClasses()) {
        // The selectors must match exactly, because the methods stay on the class: a class made
        // for more selectors would answer some that this file does not name.
        if (free.inUse || free.base != pageClass || free.selectors != selectors) continue;
        free.inUse = true;
        free.answers->entries = entries_;
        // The host is moved only once a record matches and the function is about to return; if
        // none matches it is still whole for the new class below.
        free.answers->host = std::move(host);
        return free.pageClass;
    }
    Class* pageOfFile = nullptr;
    // A name some other code took already is skipped.
    for (int attempt = 0; !pageOfFile && attempt < 1000; ++attempt)
        pageOfFile = Class::define("OvPStandInPage" + std::to_string(++made), pageClass);
    if (!pageOfFile) return nullptr;
    auto answers = std::make_shared<Answers>(Answers{entries_, std::move(host)});
    for (const std::string& name : selectors) {
        // The method captures its selector and the shared Answers, not the entry itself, so each
        // send looks up the entry of the app the class serves at that moment.
        pageOfFile->setMethod(name, [selector = name, answers](Object& self, Arguments) -> Value {
            // Copies: the class may be handed to another app while the action runs.
            const Dictionary* found = answers->entries.get(selector).asDictionary();
            if (!found) return Value();
            const Dictionary entry = *found;
            auto* page = dynamic_cast<PSListController*>(&self);
            // An object that is not a PSListController cannot present or push anything, so it gets
            // the plain answer and no action runs.
            if (!page) return entry.get("returns");
            const Host host = answers->host;
            return perform(selector, entry, *page, host);
        });
    }
    // The selectors are moved into the record only here, after the loop that installs a method for
    // each of them.
    madeClasses().push_back(MadeClass{pageOfFile, pageClass, std::move(selectors), std::move(answers), true});
    return pageOfFile;
}

// Only the host is emptied; the entries stay until the class is taken again, which is why a page
// that outlives its app can still answer. A class that is not in the list is ignored.
void BundleStandIns::releasePageClass(Class* madeClass) {
    std::lock_guard lock(madeMutex());
    for (MadeClass& made : madeClasses()) {
        if (made.pageClass != madeClass) continue;
        made.inUse = false;
        made.answers->host = Host();
    }
}

}  // namespace ovp
