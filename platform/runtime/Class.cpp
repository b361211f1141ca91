// Class: lookup by name, definition at run time, instances and method tables.
#include "platform/runtime/Class.h"

#include <mutex>
#include <shared_mutex>

#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Registry.h"

namespace ovp {
namespace {

// Implements runtime classes as records held by one shared registry, each with a link to its
// superclass and its own method tables. A class is allocated, then published under its name, and
// its declaration fills its tables later, on first use. Method changes and instance creation go
// through ensureDeclared first, so they work on tables that hold the superclasses' and the class's
// own methods. Two locks divide the work: the declaration lock orders that filling, and the
// registry's lock guards names and tables and is taken after it.
detail::Registry& registry() { return detail::Registry::shared(); }

}  // namespace

Class::Class(std::string name, Class* superclass, Factory factory)
    : name_(std::move(name)),
      superclass_(superclass),
      factory_(std::move(factory)),
      tables_(std::make_unique<Tables>()) {}

Class::~Class() = default;

Class* Class::named(std::string_view name) {
    // Must come before the shared lock: making a class goes through allocate and publish, which
    // take the same lock exclusively.
    if (registry().namedClassesPending()) registry().makeNamedClasses();
    std::shared_lock lock(registry().mutex());
    return registry().find(name);
}

Class* Class::define(std::string_view name, Class* superclass) {
    if (name.empty() || !superclass) return nullptr;
    if (registry().namedClassesPending()) registry().makeNamedClasses();  // their names come first
    std::unique_lock lock(registry().mutex());
    // The check and the publish below share one exclusive lock, so two threads defining the same
    // name cannot both succeed.
    if (registry().find(name)) return nullptr;
    Class* defined =
        registry().adopt(std::unique_ptr<Class>(new Class(std::string(name), superclass, nullptr)));
    defined->definedAtRunTime_ = true;
    registry().publish(defined);
    return defined;
}

Class* Class::allocate(std::string_view name, Class* superclass, Factory factory, Declaration declaration) {
    std::unique_lock lock(registry().mutex());
    Class* made = registry().adopt(
        std::unique_ptr<Class>(new Class(std::string(name), superclass, std::move(factory))));
    // Set before the class is published, so no lookup by name can find it without its declaration.
    made->declaration_ = declaration;
    return made;
}

// Declarations and categories re-enter this on the same thread through setNativeMethod and
// setMethodMaking, so the declaration lock must allow recursion. The acquire load pairs with the
// release store in declareChain: a thread that takes the short path sees the filled tables and
// factory.
void Class::ensureDeclared() const {
    detail::Registry& shared = registry();
    if (chainDeclared_.load(std::memory_order_acquire) && !shared.categoriesPending()) return;
    std::lock_guard lock(shared.declarationMutex());
    shared.applyPendingCategories();
    declareChain();
}

void Class::deferCategory(std::function<void()> apply) { registry().deferCategory(std::move(apply)); }

void Class::declareChain() const {
    if (chainDeclared_.load(std::memory_order_relaxed)) return;
    if (superclass_) superclass_->declareChain();
    if (declared_ == Declared::Pending) {
        // A declaration using its own class (its builder, a lookup) finds it Running and
        // goes on: the methods it has put in so far are the class's.
        declared_ = Declared::Running;
        struct Running {
            const Class& running;
            explicit Running(const Class& declaring) : running(declaring) { registry().beginDeclaration(); }
            // Runs on every exit from the block, so a declaration that throws still ends as Done
            // and is not run again.
            ~Running() {
                registry().endDeclaration();
                running.declared_ = Declared::Done;
            }
        } scope(*this);
        if (declaration_) declaration_(const_cast<Class*>(this));
    }
    // Done alone is not enough. If a superclass's declaration uses this class, the superclass is
    // still Running, so this class finishes its own declaration but leaves the flag false; a later
    // call sets it once the superclass's chain is complete.
    if (declared_ == Declared::Done && (!superclass_ || superclass_->chainDeclared_.load(std::memory_order_relaxed)))
        chainDeclared_.store(true, std::memory_order_release);
}

void Class::publish(Class* runtimeClass) {
    std::unique_lock lock(registry().mutex());
    // A second class under a taken name stays reachable through its C++ type only.
    registry().publish(runtimeClass);
}

// A null `other` gives false, because the loop ends before it would compare a null class.
bool Class::isSubclassOfClass(const Class* other) const {
    for (const Class* runtimeClass = this; runtimeClass; runtimeClass = runtimeClass->superclass_) {
        if (runtimeClass == other) return true;
    }
    return false;
}

std::shared_ptr<Object> Class::createInstance() const {
    // A class of a C++ type makes instances with its own factory or not at all (an abstract
    // class must not hand out a bare superclass object); a class defined at run time uses
    // the factory of the nearest class with a C++ type above it.
    ensureDeclared();  // the declaration may give the factory
    // With B defined under A, and A defined under a C++ class C, the walk stops at C. C's factory
    // makes the object, which then reports B.
    const Class* maker = this;
    while (maker->definedAtRunTime_ && maker->superclass_) maker = maker->superclass_;
    if (!maker->factory_) return nullptr;
    std::shared_ptr<Object> instance = maker->factory_();
    // Classes are never const in use; the pointer is only ever handed out again.
    if (instance) instance->createdClass_ = const_cast<Class*>(this);
    return instance;
}

bool Class::instancesRespondToSelector(std::string_view selector) const {
    return detail::Dispatch::findInstanceMethod(this, selector) != nullptr;
}

Method Class::instanceMethod(std::string_view selector) const {
    return Method(detail::Dispatch::findInstanceMethod(this, selector));
}

Method Class::setMethod(std::string_view selector, Implementation implementation) {
    if (!implementation) return Method();
    return setMethodMaking(selector, [&implementation](const Method&) { return std::move(implementation); });
}

// Leaves the table unchanged and answers an empty Method when `make` builds nothing. `make` runs
// under the exclusive registry lock, so it must only build the implementation and never look up or
// change classes.
Method Class::setMethodMaking(std::string_view selector,
                              const std::function<Implementation(const Method&)>& make) {
    if (selector.empty()) return Method();
    // Before the lock, since declaring takes it too. It also puts the class's own body in place
    // first, so a category finds that body as its previous one.
    ensureDeclared();
    std::unique_lock lock(registry().mutex());
    std::shared_ptr<const detail::MethodEntry> inEffect;
    // Stops at the nearest entry, so the class's own method wins over an inherited one.
    for (const Class* runtimeClass = this; runtimeClass && !inEffect;
         runtimeClass = runtimeClass->superclass_) {
        const auto& table = runtimeClass->tables_->instanceMethods;
        if (auto found = table.find(selector); found != table.end()) inEffect = found->second;
    }
    Method previous(inEffect);
    Implementation implementation = make(previous);
    if (!implementation) return Method();
    auto entry = std::make_shared<detail::MethodEntry>();
    entry->selector = std::string(selector);
    entry->owner = this;
    // Without a C++ member behind it, the entry has no virtual and qualified forms to tell apart,
    // so both calls share one implementation.
    entry->call = implementation;
    entry->direct = std::move(implementation);
    tables_->instanceMethods.insert_or_assign(entry->selector, std::move(entry));
    registry().noteImplementation(selector, false);
    return previous;
}

void Class::setNativeMethod(std::string_view selector, Implementation call, Implementation direct) {
    if (selector.empty() || !call || !direct) return;
    ensureDeclared();
    auto entry = std::make_shared<detail::MethodEntry>();
    entry->selector = std::string(selector);
    entry->owner = this;
    entry->native = true;
    entry->call = std::move(call);
    entry->direct = std::move(direct);
    std::unique_lock lock(registry().mutex());
    // Kept apart from the method table: a later setMethod replaces the entry there, but this
    // record of a C++ body stays.
    tables_->nativeBodies.insert_or_assign(entry->selector, true);
    tables_->instanceMethods.insert_or_assign(entry->selector, std::move(entry));
    registry().noteImplementation(selector, true);
}

// Takes no lock: it belongs inside a declaration, which createInstance completes before it reads
// the factory.
void Class::setFactory(Factory factory) { factory_ = std::move(factory); }

bool Class::respondsToSelector(std::string_view selector) const {
    return detail::Dispatch::findClassMethod(this, selector) != nullptr;
}

Value Class::performSelectorWithArguments(std::string_view selector, Arguments arguments) const {
    // The shared pointer keeps the implementation alive during the call, even if another thread
    // replaces the method. An unknown selector answers a null Value, just as a void method does.
    std::shared_ptr<const detail::ClassMethodEntry> entry = detail::Dispatch::findClassMethod(this, selector);
    if (!entry) return Value();
    return entry->implementation(*const_cast<Class*>(this), arguments);
}

bool Class::setClassMethod(std::string_view selector, ClassImplementation implementation) {
    if (selector.empty() || !implementation) return false;
    ensureDeclared();
    auto entry = std::make_shared<detail::ClassMethodEntry>();
    entry->selector = std::string(selector);
    entry->owner = this;
    entry->implementation = std::move(implementation);
    std::unique_lock lock(registry().mutex());
    tables_->classMethods.insert_or_assign(entry->selector, std::move(entry));
    return true;
}

}  // namespace ovp
