// BundleStandIns: answers, from a small plist the author writes beside the bundle, for the
// selectors that the bundle's compiled code would answer on a device (its controller's data
// sources, actions and getters), so that a headless Settings app shows what the device shows.
//
// The file holds a dictionary from selector to what the selector does:
//   returns  any value: what the selector answers (the titles or the values of a data source,
//            the value of a getter)
//   alert    {title, message, button}: the page presents an alert with one button ("OK")
//   url      text: the application is asked to open the address
//   push     a plist name of the bundle: a page showing it is pushed
//   present  {class, selector, arguments}: the class operation of that name is sent with the
//            arguments (at most four), and the view controller it answers (an alert the
//            library builds, say) is presented by the page; anything else is noted
//   forceTouch  true: the bundle's code watches its page's table for firm presses with a
//            force-touch recogniser whose action is this selector (the host attaches it)
// An entry may combine an action with `returns`. Selectors the file does not name keep the
// Settings app's fallbacks (and their notes).
//
// The selectors become methods of a page class made for one app (a subclass of the page class
// standing in for the bundle's controllers), so they answer only on that app's stand-in pages
// and never on the platform's or the library's own classes. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ovp {

class Class;
class PSListController;

class BundleStandIns {
public:
    static constexpr const char* kErrorDomain = "OvPStandIns";
    // Largest stand-in file read.
    static constexpr size_t kMaximumFileSize = size_t{1} << 20;
    // Most arguments a `present` call passes.
    static constexpr size_t kMaximumArguments = 4;

    // What an action needs of the app it runs in.
    struct Host {
        // Pushes a page showing the bundle's plist on top of the stack; false when it is not one.
        std::function<bool(const std::string& plistName)> pushPlist;
        // Says what a stand-in did, among the app's notes.
        std::function<void(const std::string& message)> note;
    };

    // Reads and checks the file: a dictionary whose values are dictionaries of the keys above,
    // each of the right kind. An error naming the file and the entry otherwise.
    static Result<BundleStandIns> read(const std::string& hostPath);
    static Result<BundleStandIns> fromDictionary(const Dictionary& entries, const std::string& name);

    const std::string& path() const { return path_; }
    std::vector<std::string> selectors() const { return entries_.keys(); }
    bool answers(const std::string& selector) const { return entries_.contains(selector); }
    // The selectors whose entries say `forceTouch`, in the file's order.
    std::vector<std::string> forceTouchSelectors() const;

    // A page class below `pageClass`, named uniquely, whose instances answer every selector of
    // the file as the file says (and no other selector of theirs); nullptr without a page class.
    // Runtime classes live for the whole process, so a class an app gave back
    // (releasePageClass) below the same page class and with the same selectors is taken
    // again, answering as this file and host say: an app reopened over and over (the preview
    // reloading a page) uses the same few classes.
    Class* makePageClass(Class* pageClass, Host host) const;
    // Gives back a class makePageClass made, when the app it served closes: its host is
    // dropped (a page outliving the app still answers `returns`, but reaches no app).
    static void releasePageClass(Class* madeClass);

private:
    std::string path_;
    Dictionary entries_;
};

}  // namespace ovp
