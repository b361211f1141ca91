// UIAppearance: class-wide appearance settings. A setting names a view class, an optional
// chain of container classes (appearanceWhenContainedInInstancesOfClasses:, innermost
// first) and a property setter with its value ("setOnTintColor:" = a colour). Settings reach
// views when a view moves into a hierarchy (added to a superview, made a controller's view):
// each view of the moved subtree whose class matches, and whose chain of containers (its
// superviews and the controllers that own them, up through parent controllers) holds
// instances of the container classes in that order, gets the value through the same setter
// by name. A property set on the view itself is never overridden. When several settings set
// one property, the one for the nearer class wins (UISwitch over UIView), then the one with
// more containers, then the later one. Setting a value of null removes the setting; views
// keep what they were given.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {

class UIColor;
class UIFont;
class UIView;

class UIAppearance : public Object {
    OVP_CLASS(UIAppearance, Object)
public:
    UIAppearance() = default;

    // The proxy of a view class, unscoped or scoped to containers (innermost first).
    static std::shared_ptr<UIAppearance> appearanceForClass(Class* viewClass);
    static std::shared_ptr<UIAppearance> appearanceWhenContainedInInstancesOfClasses(Class* viewClass,
                                                                                     std::vector<Class*> containers);
    template <typename T>
    static std::shared_ptr<UIAppearance> forClass(std::vector<Class*> containers = {}) {
        return appearanceWhenContainedInInstancesOfClasses(Class::of<T>(), std::move(containers));
    }

    Class* viewClass() const { return viewClass_; }
    const std::vector<Class*>& containers() const { return containers_; }

    // Records (or with a null value, removes) the setting of a property setter.
    void setValueForSetter(std::string_view setter, const Value& value);
    // The value this proxy has for the setter; null when none.
    Value valueForSetter(std::string_view setter) const;

    // The properties the library sets through appearance, as typed helpers (also answered by
    // selector on the proxy: "setTintColor:", "setOnTintColor:", ...).
    void setTintColor(const std::shared_ptr<UIColor>& color);
    void setOnTintColor(const std::shared_ptr<UIColor>& color);
    void setThumbTintColor(const std::shared_ptr<UIColor>& color);
    void setTextColor(const std::shared_ptr<UIColor>& color);
    void setBackgroundColor(const std::shared_ptr<UIColor>& color);
    void setBarTintColor(const std::shared_ptr<UIColor>& color);
    void setSeparatorColor(const std::shared_ptr<UIColor>& color);
    void setFont(const std::shared_ptr<UIFont>& font);
    void setTitleTextAttributes(const Dictionary& attributes);

    // Applies the matching settings to the view and every view below it.
    static void applyToHierarchy(UIView& view);
    // True while settings are being applied (setters then do not count as set on the view).
    static bool isApplying();
    // Every setting currently in force, for tests and the web preview.
    struct Setting {
        Class* viewClass = nullptr;
        std::vector<Class*> containers;
        std::string setter;
        Value value;
    };
    static std::vector<Setting> settings();
    static void removeAllSettings();

private:
    Class* viewClass_ = nullptr;
    std::vector<Class*> containers_;
};

}  // namespace ovp
