// UIAppearance: the settings store, container matching and application.
#include "platform/ui/app/UIAppearance.h"

#include <algorithm>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/text/UIFont.h"
#include "platform/ui/views/UIView.h"
#include "platform/ui/navigation/UIViewController.h"

namespace ovp {

namespace {

// Keeps appearance settings in one list and pushes them onto views. A proxy holds only a view
// class and its containers, so two proxies with the same pair read and write the same entries
// through setValueForSetter and valueForSetter. applyToHierarchy walks a subtree and, for each
// view, collects the matching entries, sorts them weakest first and performs their setters by
// name, so that the strongest value is set last and stays. The list has no lock and belongs to the
// main thread.
struct Entry {
    Class* viewClass = nullptr;
    std::vector<Class*> containers;
    std::string setter;
    Value value;
    uint64_t sequence = 0;
};

// nextSequence only grows, even across removeAllSettings, so a later write always ranks as later.
// applying is a count and not a flag because a setter may start another pass.
struct Store {
    std::vector<Entry> entries;
    uint64_t nextSequence = 1;
    int applying = 0;
};

Store& store() {
    static Store* const instance = new Store();  // main-thread state, kept to the end
    return *instance;
}

// Raises the count for one scope and lowers it on each way out, an exception included. When a
// nested pass ends the count goes from 2 to 1, so the outer pass still reads as applying. A copy
// would lower it twice, hence no copying.
struct Applying {
    Applying() { ++store().applying; }
    ~Applying() { --store().applying; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;
};

// Counts the class itself and its ancestors: 1 for a root class, 0 for null. Classes that match
// one view lie on a single superclass line, so the deeper one is the nearer.
int classDepth(const Class* runtimeClass) {
    int depth = 0;
    for (; runtimeClass; runtimeClass = runtimeClass->superclass()) ++depth;
    return depth;
}

// Guard for container walks (trees are finite; this bounds a broken one).
constexpr int kMaximumChain = 10000;

// The containers of a view, nearest first: the controller whose root view it is, else its
// superview; from a controller its parent controller, else the superview of its view.
std::vector<std::shared_ptr<Object>> containerChain(UIView& view) {
    std::vector<std::shared_ptr<Object>> chain;
    // shared_from_this throws when no shared_ptr owns the view; applyToHierarchy turns such a view
    // away before the walk starts.
    std::shared_ptr<UIView> currentView = std::static_pointer_cast<UIView>(view.shared_from_this());
    std::shared_ptr<UIViewController> currentController;
    // Each pass starts with either a view or a controller set, not both. For a label in the root
    // view of a controller with a parent, the chain runs root view, controller, parent. Superviews
    // between that root view and the parent's view are left out, since a parent controller is
    // followed first.
    for (int step = 0; step < kMaximumChain; ++step) {
        if (currentView) {
            if (auto controller = currentView->owningViewController()) {
                currentController = controller;
                currentView = nullptr;
            } else {
                currentView = currentView->superview();
                if (!currentView) break;
            }
            chain.push_back(currentView ? std::shared_ptr<Object>(currentView)
                                        : std::shared_ptr<Object>(currentController));
            continue;
        }
        if (!currentController) break;
        if (auto parent = currentController->parentViewController()) {
            currentController = parent;
            chain.push_back(parent);
            continue;
        }
        auto rootView = currentController->viewIfLoaded();
        currentView = rootView ? rootView->superview() : nullptr;
        currentController = nullptr;
        if (!currentView) break;
        chain.push_back(currentView);
    }
    return chain;
}

// Looks for the containers as an ordered subsequence, so others may lie between them: {B, A}
// matches the chain X, B, Y, A, but {A, B} does not. Stepping past each match keeps one object
// from standing for two containers.
bool containersMatch(const std::vector<Class*>& containers, const std::vector<std::shared_ptr<Object>>& chain) {
    size_t next = 0;
    for (Class* container : containers) {
        while (next < chain.size() && !chain[next]->isKindOfClass(container)) ++next;
        if (next == chain.size()) return false;
        ++next;
    }
    return true;
}

void applyToView(UIView& view) {
    Store& s = store();
    std::vector<const Entry*> matching;
    std::vector<std::shared_ptr<Object>> chain;
    // The chain is built at most once per view, and only if an entry that fits its class names
    // containers.
    bool chainBuilt = false;
    for (const Entry& entry : s.entries) {
        if (!view.isKindOfClass(entry.viewClass)) continue;
        if (!entry.containers.empty()) {
            if (!chainBuilt) {
                chain = containerChain(view);
                chainBuilt = true;
            }
            if (!containersMatch(entry.containers, chain)) continue;
        }
        matching.push_back(&entry);
    }
    // Weakest first, as the last setter performed wins. A UISwitch entry with sequence 2 sorts
    // after a UIView entry with sequence 5, because depth is compared first; at equal depth one
    // container beats none, and only then does sequence decide.
    std::stable_sort(matching.begin(), matching.end(), [](const Entry* a, const Entry* b) {
        const int depthA = classDepth(a->viewClass), depthB = classDepth(b->viewClass);
        if (depthA != depthB) return depthA < depthB;
        if (a->containers.size() != b->containers.size()) return a->containers.size() < b->containers.size();
        return a->sequence < b->sequence;
    });
    // Copies: a setter might change the settings while they are applied.
    std::vector<std::pair<std::string, Value>> changes;
    for (const Entry* entry : matching) {
        // Weaker entries for the same setter stay in the list; each is performed and then
        // overwritten by the next. The entry pointers are not used after this loop, because a
        // setter may change the list they point into.
        if (!view.hasExplicitAppearanceProperty(entry->setter)) changes.emplace_back(entry->setter, entry->value);
    }
    Applying applying;
    for (const auto& [setter, value] : changes) view.performSelector(setter, value);
}

void applyBelow(UIView& view, int depth) {
    if (depth > kMaximumChain) return;
    applyToView(view);
    // A copy of the list, so a setter that adds or removes subviews cannot upset the loop.
    const auto children = view.subviews();
    for (const auto& child : children) applyBelow(*child, depth + 1);
}

}  // namespace

OVP_DEFINE_CLASS(UIAppearance) {
    for (const char* setter : {"setTintColor:", "setOnTintColor:", "setThumbTintColor:", "setTextColor:",
                               "setBackgroundColor:", "setBarTintColor:", "setSeparatorColor:", "setFont:",
                               "setTitleTextAttributes:", "setMinimumTrackTintColor:", "setMaximumTrackTintColor:",
                               "setSelectedSegmentTintColor:"}) {
        // Each handler captures its own copy of the selector, which tells the shared
        // setValueForSetter which property was meant.
        std::string name = setter;
        builder.method(setter, [name](UIAppearance& self, const Value& value) { self.setValueForSetter(name, value); });
    }
}

std::shared_ptr<UIAppearance> UIAppearance::appearanceForClass(Class* viewClass) {
    return appearanceWhenContainedInInstancesOfClasses(viewClass, {});
}

std::shared_ptr<UIAppearance> UIAppearance::appearanceWhenContainedInInstancesOfClasses(Class* viewClass,
                                                                                        std::vector<Class*> containers) {
    if (!viewClass) return nullptr;
    // Null classes are dropped before matching sees them; a list of nothing but nulls therefore
    // gives an unscoped proxy.
    std::erase(containers, nullptr);
    auto proxy = std::make_shared<UIAppearance>();
    proxy->viewClass_ = viewClass;
    proxy->containers_ = std::move(containers);
    return proxy;
}

// Class, containers in order and setter together form the key, so {A, B} and {B, A} are separate
// settings and a key has at most one entry.
void UIAppearance::setValueForSetter(std::string_view setter, const Value& value) {
    Store& s = store();
    auto found = std::find_if(s.entries.begin(), s.entries.end(), [&](const Entry& entry) {
        return entry.viewClass == viewClass_ && entry.containers == containers_ && entry.setter == setter;
    });
    if (value.isNull()) {
        if (found != s.entries.end()) s.entries.erase(found);
        return;
    }
    if (found == s.entries.end()) {
        s.entries.push_back({viewClass_, containers_, std::string(setter), value, s.nextSequence++});
    } else {
        found->value = value;
        // A replaced value counts as the latest: with entries 1 and 2, writing the first again
        // gives it 3 and it now wins a tie.
        found->sequence = s.nextSequence++;
    }
}

// Finds only this exact key; a setting made for a superclass or for other containers is not
// consulted.
Value UIAppearance::valueForSetter(std::string_view setter) const {
    for (const Entry& entry : store().entries) {
        if (entry.viewClass == viewClass_ && entry.containers == containers_ && entry.setter == setter) {
            return entry.value;
        }
    }
    return Value();
}

// In these typed helpers the string is both the key in the store and the selector later performed
// on views, so it must match the view's setter exactly, colon included.
void UIAppearance::setTintColor(const std::shared_ptr<UIColor>& color) { setValueForSetter("setTintColor:", color); }
void UIAppearance::setOnTintColor(const std::shared_ptr<UIColor>& color) {
    setValueForSetter("setOnTintColor:", color);
}
void UIAppearance::setThumbTintColor(const std::shared_ptr<UIColor>& color) {
    setValueForSetter("setThumbTintColor:", color);
}
void UIAppearance::setTextColor(const std::shared_ptr<UIColor>& color) { setValueForSetter("setTextColor:", color); }
void UIAppearance::setBackgroundColor(const std::shared_ptr<UIColor>& color) {
    setValueForSetter("setBackgroundColor:", color);
}
void UIAppearance::setBarTintColor(const std::shared_ptr<UIColor>& color) {
    setValueForSetter("setBarTintColor:", color);
}
void UIAppearance::setSeparatorColor(const std::shared_ptr<UIColor>& color) {
    setValueForSetter("setSeparatorColor:", color);
}
void UIAppearance::setFont(const std::shared_ptr<UIFont>& font) { setValueForSetter("setFont:", font); }
void UIAppearance::setTitleTextAttributes(const Dictionary& attributes) {
    setValueForSetter("setTitleTextAttributes:", attributes);
}

void UIAppearance::applyToHierarchy(UIView& view) {
    if (store().entries.empty() || !view.weak_from_this().lock()) return;
    applyBelow(view, 0);
}

bool UIAppearance::isApplying() { return store().applying > 0; }

std::vector<UIAppearance::Setting> UIAppearance::settings() {
    std::vector<Setting> result;
    // Listed in the order the keys were first set; a replaced value keeps its old place, so this
    // is not the order of precedence.
    for (const Entry& entry : store().entries) result.push_back({entry.viewClass, entry.containers, entry.setter, entry.value});
    return result;
}

// Performs no setters, so views keep the values they already have.
void UIAppearance::removeAllSettings() { store().entries.clear(); }

}  // namespace ovp
