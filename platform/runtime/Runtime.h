// The runtime in one include: objects (Object.h), classes by name (Class.h), methods by
// selector (Method.h), conversions between Values and C++ types (ValueCast.h), declaring
// classes and categories from C++ (ClassBuilder.h, which states the dispatch rule) and
// the weak-reference convention (WeakRef.h).
//
// Our own rather than the GNU Objective-C runtime library: methods here are C++ callables
// over Values, tied to C++ types and their virtual overrides, which that library's C
// calling convention for method implementations does not offer.
//
// A class with two methods, called by name:
//
//     class Greeter : public ovp::Object {
//         OVP_CLASS(Greeter, ovp::Object)
//     public:
//         std::string greet(const std::string& name) const { return "Hello, " + name; }
//         int64_t add(int64_t a, int64_t b) const { return a + b; }
//     };
//     OVP_DEFINE_CLASS(Greeter) {
//         builder.method("greet:", OVP_IMPL(greet)).method("add:to:", OVP_IMPL(add));
//     }
//
//     auto greeter = ovp::Class::createNamed<ovp::Object>("Greeter");
//     greeter->performSelector("greet:", "Ada").stringValue();   // "Hello, Ada"
//     greeter->performSelector("add:to:", 2, 3).integerValue();  // 5
//     greeter->performSelector("wave");                          // null Value, nothing done
#pragma once

#include "platform/runtime/Arguments.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Method.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/ValueCast.h"
#include "platform/runtime/WeakRef.h"
