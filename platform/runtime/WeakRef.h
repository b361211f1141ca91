// WeakRef: the convention for references the platform holds without owning them.
//
// Runtime objects always live in a std::shared_ptr (std::make_shared, Class::createInstance).
// Whoever owns an object holds a shared_ptr; a back reference that must not keep its
// target alive (a specifier's target, a page's parent controller, a cell's specifier
// seen from the cell, a delegate) is a WeakRef<T>, that is a std::weak_ptr<T>:
//
//     class PSSpecifier : public Object {
//     public:
//         std::shared_ptr<Object> target() const { return target_.lock(); }  // nullptr once gone
//         void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
//     private:
//         WeakRef<Object> target_;
//     };
//
// Rules: store the WeakRef, never a locked copy; lock it for the length of one use; treat
// nullptr as "the owner has let go", which is not an error. Messages to a gone target go
// through the nil-safe helpers of Object.h (ovp::performSelector(target.lock(), ...)),
// which answer a null Value and do nothing, as a message to nil does.
#pragma once

#include <memory>

namespace ovp {

template <typename T>
using WeakRef = std::weak_ptr<T>;

}  // namespace ovp
