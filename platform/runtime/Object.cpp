// Object: class membership, messages by name, associated values and descriptions.
#include "platform/runtime/Object.h"

#include <cstdio>
#include <utility>

#include "platform/runtime/Class.h"
#include "platform/runtime/Dispatch.h"
#include "platform/runtime/Registry.h"

namespace ovp {

struct Object::Associations {
    // An entry uses either value or weakObject, and weak tells which. The flag is needed because a
    // weak entry leaves value null, which would otherwise look like a request to remove the key.
    struct Association {
        Value value;
        WeakRef<Object> weakObject;
        bool weak = false;
    };
    detail::TextMap<Association> entries;
};

// The two membership checks are overloaded, so OVP_IMPL gets a signature that picks the Class*
// form. The lambdas at the end become entries that are not native.
OVP_DEFINE_CLASS(Object) {
    builder.method("description", OVP_IMPL(description))
        .method("respondsToSelector:", OVP_IMPL(respondsToSelector))
        .method("isKindOfClass:", OVP_IMPL(isKindOfClass, bool(const Class*) const))
        .method("isMemberOfClass:", OVP_IMPL(isMemberOfClass, bool(const Class*) const))
        .method("copy", OVP_IMPL(copy))
        .method("className", [](const Object& self) { return self.className(); })
        .method("class", [](const Object& self) { return self.objectClass(); })
        .method("self", [](Object& self) { return self.weak_from_this().lock(); });
}

Object::Object() = default;
Object::~Object() = default;

// Only the class is carried over. The mutex and the associations start fresh, and the base's copy
// constructor does not make the copy share the source's ownership.
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(other), createdClass_(other.createdClass_) {}

Object& Object::operator=(const Object&) { return *this; }  // an object keeps its class and associations

// A class set at creation wins over the virtual nativeClass(), so lookups that start here can
// begin at a class the C++ type does not know.
Class* Object::objectClass() const { return createdClass_ ? createdClass_ : nativeClass(); }

const std::string& Object::className() const { return objectClass()->name(); }

Class* Object::nativeClass() const { return Class::of<Object>(); }

bool Object::isKindOfClass(const Class* runtimeClass) const {
    return runtimeClass && objectClass()->isSubclassOfClass(runtimeClass);
}

bool Object::isKindOfClass(std::string_view className) const {
    return isKindOfClass(Class::named(className));
}

bool Object::isMemberOfClass(const Class* runtimeClass) const {
    return runtimeClass && objectClass() == runtimeClass;
}

bool Object::isMemberOfClass(std::string_view className) const {
    return isMemberOfClass(Class::named(className));
}

// This is the same lookup performSelectorWithArguments makes. It takes the registry lock for
// reading, so the caller must not already hold that lock.
bool Object::respondsToSelector(std::string_view selector) const {
    return detail::Dispatch::findInstanceMethod(objectClass(), selector) != nullptr;
}

Value Object::performSelectorWithArguments(std::string_view selector, Arguments arguments) {
    // The registry lock is released once the lookup returns. Holding the entry by shared_ptr keeps
    // the implementation alive even if the method is replaced in the table during the call.
    std::shared_ptr<const detail::MethodEntry> entry =
        detail::Dispatch::findInstanceMethod(objectClass(), selector);
    if (!entry) return Value();
    // The receiver stays alive for the whole call even if the method lets go of it.
    std::shared_ptr<Object> keepAlive = weak_from_this().lock();
    return detail::Dispatch::call(*entry, *this, arguments);
}

std::string Object::description() const {
    OVP_REPLACEABLE(std::string, "description");
    char address[32];
    // A 64-bit address written as 0x and 16 hex digits takes 19 bytes with its terminator, so 32
    // is enough.
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

std::shared_ptr<Object> Object::copy() const { return nullptr; }

// The new association is built before the lock is taken, and the lock covers only the map change.
// The mutex is not recursive, so an object's copy() running under it could deadlock by reading
// these associations.
bool Object::setAssociatedValue(std::string_view key, Value value, AssociationPolicy policy) {
    Associations::Association association;
    if (value.isObject()) {
        switch (policy) {
            case AssociationPolicy::Strong:
                association.value = std::move(value);
                break;
            case AssociationPolicy::Weak:
                association.weakObject = value.object();
                association.weak = true;
                break;
            case AssociationPolicy::Copy: {
                std::shared_ptr<Object> copied = value.object()->copy();
                // Returning here, before the map is touched, leaves any earlier value under the
                // key in place.
                if (!copied) return false;
                association.value = Value(std::move(copied));
                break;
            }
        }
    } else {
        association.value = std::move(value);
    }
    // What is replaced is released after the lock: its release may run code that reads
    // this object's associations.
    Associations::Association replaced;
    {
        std::lock_guard lock(associationsMutex_);
        // A null value means removal. A weak association also has a null value, so it is excluded
        // here and gets stored.
        if (association.value.isNull() && !association.weak) {
            if (associations_) {
                if (auto found = associations_->entries.find(key); found != associations_->entries.end()) {
                    replaced = std::move(found->second);
                    associations_->entries.erase(found);
                }
            }
        } else {
            if (!associations_) associations_ = std::make_unique<Associations>();
            auto found = associations_->entries.find(key);
            if (found == associations_->entries.end()) {
                // The key's text is copied into a string only when the key is new; lookups work on
                // the string_view directly.
                associations_->entries.emplace(std::string(key), std::move(association));
            } else {
                replaced = std::exchange(found->second, std::move(association));
            }
        }
    }
    return true;
}

Value Object::associatedValue(std::string_view key) const {
    std::lock_guard lock(associationsMutex_);
    if (!associations_) return Value();
    auto found = associations_->entries.find(key);
    if (found == associations_->entries.end()) return Value();
    // Locking the weak reference gives the caller a strong one, so the target cannot vanish
    // between this check and its use.
    if (found->second.weak) {
        std::shared_ptr<Object> target = found->second.weakObject.lock();
        return target ? Value(std::move(target)) : Value();
    }
    return found->second.value;
}

void Object::removeAssociatedValues() {
    // Declared before the lock so that it is destroyed after it: locals go in reverse order, and
    // releasing the values may run code that needs this mutex.
    std::unique_ptr<Associations> removed;
    std::lock_guard lock(associationsMutex_);
    removed = std::move(associations_);
}

}  // namespace ovp
