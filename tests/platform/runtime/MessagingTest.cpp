// Messages by selector text: arguments in, results out, unknown selectors, class methods,
// nil receivers and the conversions between Values and C++ parameter types.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

// Each method takes or returns a different C++ type, so together they exercise the conversions in
// both directions. Only add and reset change the object.
class MessagingCalculator : public Object {
    OVP_CLASS(MessagingCalculator, Object)
    void reset() { total = 0; }
    int64_t add(int64_t amount) { return total += amount; }
    double sum(double a, double b) const { return a + b; }
    // Uses both const std::string& and std::string_view so that each kind of text parameter is
    // converted once.
    std::string join(const std::string& a, std::string_view b, const std::string& c) const {
        return a + "-" + std::string(b) + "-" + c;
    }
    Array pack(const Value& a, const Value& b, const Value& c, const Value& d) const { return {a, b, c, d}; }
    bool isPositive(int32_t number) const { return number > 0; }
    std::string nameOf(const Class* runtimeClass) const {
        return runtimeClass ? runtimeClass->name() : "none";
    }
    // The parameter is null unless the argument is an object of this C++ type, so plain text and a
    // bare Object both give "none".
    std::string kindOf(const std::shared_ptr<MessagingCalculator>& other) const {
        return other ? "calculator" : "none";
    }
    // A null argument arrives as an empty optional and an empty result goes back as null, which
    // keeps "no number" apart from 0.
    std::optional<int64_t> twice(std::optional<int64_t> number) const {
        return number ? std::optional<int64_t>(*number * 2) : std::nullopt;
    }
    std::vector<int64_t> lengths(const std::vector<std::string>& words) const {
        std::vector<int64_t> result;
        for (const auto& word : words) result.push_back(static_cast<int64_t>(word.size()));
        return result;
    }
    static std::string brand() { return "Calc"; }

    int64_t total = 0;
};
// Each colon in a selector stands for one argument. The lambda under countArguments: takes the raw
// Arguments instead of typed parameters, so it sees how many were really sent.
OVP_DEFINE_CLASS(MessagingCalculator) {
    builder.method("reset", OVP_IMPL(reset))
        .method("add:", OVP_IMPL(add))
        .method("sum:with:", OVP_IMPL(sum))
        .method("join:with:and:", OVP_IMPL(join))
        .method("pack:b:c:d:", OVP_IMPL(pack))
        .method("isPositive:", OVP_IMPL(isPositive))
        .method("nameOf:", OVP_IMPL(nameOf))
        .method("kindOf:", OVP_IMPL(kindOf))
        .method("twice:", OVP_IMPL(twice))
        .method("lengths:", OVP_IMPL(lengths))
        .method("total", [](const MessagingCalculator& self) { return self.total; })
        .method("countArguments:", [](Object&, Arguments arguments) { return Value(arguments.size()); })
        .classMethod("brand", &MessagingCalculator::brand)
        .classMethod("calculatorWithTotal:", [](Class& receiver, int64_t total) {
            // The receiver is the class the message was sent to, not the one that registered the
            // method, so a subclass makes its own kind. The result can be null and is checked
            // before total is set.
            auto made = receiver.createInstanceAs<MessagingCalculator>();
            if (made) made->total = total;
            return made;
        });
}

class MessagingScientific : public MessagingCalculator {
    OVP_CLASS(MessagingScientific, MessagingCalculator)
};
// Registers nothing of its own: whatever a scientific calculator answers comes from its
// superclasses.
OVP_DEFINE_CLASS(MessagingScientific) {}

TEST(RuntimeMessaging, ArgumentsAndResults) {
    auto calculator = std::make_shared<MessagingCalculator>();
    auto other = std::make_shared<MessagingCalculator>();
    struct Case {
        const char* selector;
        std::vector<Value> arguments;
        Value expected;
    };
    // The order is part of the test, because one calculator runs all cases. add: with 5 and then
    // "7" brings the total to 12, later read back by "total", and after reset the same selector
    // reads 0. A new add: case would change these numbers.
    const Case cases[] = {
        {"add:", {5}, 5},
        {"add:", {"7"}, 12},  // Foundation's reading of a string
        {"sum:with:", {1.5, 2}, 3.5},
        {"join:with:and:", {"a", "b", 3}, "a-b-3"},
        {"pack:b:c:d:", {1, "two", true, Value()}, Array{1, "two", true, Value()}},
        {"isPositive:", {3}, true},
        {"isPositive:", {-3}, false},
        {"nameOf:", {"MessagingScientific"}, "MessagingScientific"},
        {"nameOf:", {"NoSuchClass"}, "none"},
        {"kindOf:", {other}, "calculator"},
        {"kindOf:", {"not an object"}, "none"},
        {"kindOf:", {std::make_shared<Object>()}, "none"},
        {"twice:", {21}, 42},
        {"twice:", {Value()}, Value()},
        {"lengths:", {Array{"a", "abc", ""}}, Array{1, 3, 0}},
        {"lengths:", {"not an array"}, Array{}},
        {"total", {}, 12},
        {"reset", {}, Value()},
        {"total", {}, 0},
        {"countArguments:", {1, 2, 3}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        // Sends a list whose length is known only at run time, where performSelector takes its
        // arguments one by one.
        Value result = calculator->performSelectorWithArguments(c.selector, Arguments(c.arguments));
        EXPECT_TRUE(result.sameAs(c.expected)) << result.typeName() << " " << result.stringValue();
    }
}

TEST(RuntimeMessaging, UpToFourArgumentsDirectly) {
    auto calculator = std::make_shared<MessagingCalculator>();
    EXPECT_TRUE(calculator->performSelector("reset").isNull());
    // The total was just reset, so the 4 returned is the new total as well as the amount added.
    EXPECT_EQ(calculator->performSelector("add:", 4).integerValue(), 4);
    EXPECT_EQ(calculator->performSelector("sum:with:", 1, 2).doubleValue(), 3.0);
    EXPECT_EQ(calculator->performSelector("join:with:and:", "x", "y", "z").stringValue(), "x-y-z");
    EXPECT_TRUE(calculator->performSelector("pack:b:c:d:", 1, 2, 3, 4).sameAs(Array{1, 2, 3, 4}));
}

TEST(RuntimeMessaging, MissingArgumentsReadNullAndExtraOnesAreIgnored) {
    auto calculator = std::make_shared<MessagingCalculator>();
    // The missing number reads as 0, so the method still runs and returns the unchanged total, 0.
    EXPECT_EQ(calculator->performSelector("add:").integerValue(), 0);
    // The two missing texts read as empty, leaving both separators: "a", "-", nothing, "-",
    // nothing.
    EXPECT_EQ(calculator->performSelector("join:with:and:", "a").stringValue(), "a--");
    // Only the 2 reaches the method; adding up all four would give 14.
    EXPECT_EQ(calculator->performSelector("add:", 2, 3, 4, 5).integerValue(), 2);
    EXPECT_EQ(calculator->performSelector("countArguments:", 1, 2, 3, 4).integerValue(), 4);
}

TEST(RuntimeMessaging, UnknownSelectorsDoNothing) {
    auto calculator = std::make_shared<MessagingCalculator>();
    calculator->total = 9;
    // Near misses of real selectors: the colon missing or doubled, another letter case, a leading
    // space. "brand" does exist, but as a class method, which an instance does not answer.
    for (const char* selector : {"", "add", "add::", "Add:", "noSuchMethod:", "brand", " total"}) {
        SCOPED_TRACE(selector);
        EXPECT_FALSE(calculator->respondsToSelector(selector));
        EXPECT_FALSE(Class::of<MessagingCalculator>()->instancesRespondToSelector(selector));
        EXPECT_TRUE(calculator->performSelector(selector, 1).isNull());
        // The handle for an unknown selector is empty and tests as false, so it can be checked
        // before use.
        EXPECT_FALSE(Class::of<MessagingCalculator>()->instanceMethod(selector));
    }
    // None of the misses may fall through to add:, which would have added the argument 1 to the 9.
    EXPECT_EQ(calculator->total, 9);
}

TEST(RuntimeMessaging, RespondsAlongTheChain) {
    struct Case {
        const char* selector;
        bool calculator;
        bool object;
    };
    // The flags say whether a calculator and a plain Object answer. "description" comes from the
    // root, so both do; calculatorWithTotal: is a class method, so neither does.
    const Case cases[] = {{"add:", true, false},
                          {"description", true, true},
                          {"respondsToSelector:", true, true},
                          {"total", true, false},
                          {"calculatorWithTotal:", false, false}};
    auto scientific = std::make_shared<MessagingScientific>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(scientific->respondsToSelector(c.selector), c.calculator);
        EXPECT_EQ(Class::of<MessagingScientific>()->instancesRespondToSelector(c.selector), c.calculator);
        EXPECT_EQ(std::make_shared<Object>()->respondsToSelector(c.selector), c.object);
    }
    // respondsToSelector: is itself a message.
    EXPECT_TRUE(scientific->performSelector("respondsToSelector:", "add:").boolValue());
    // The class argument is given as a name. A scientific calculator is a kind of
    // MessagingCalculator, but a member only of its own class, so the next check is false.
    EXPECT_TRUE(scientific->performSelector("isKindOfClass:", "MessagingCalculator").boolValue());
    EXPECT_FALSE(scientific->performSelector("isMemberOfClass:", "MessagingCalculator").boolValue());
}

TEST(RuntimeMessaging, ClassMethodsAreInheritedWithTheirReceiver) {
    Class* scientific = Class::of<MessagingScientific>();
    EXPECT_TRUE(scientific->respondsToSelector("brand"));
    EXPECT_EQ(scientific->performSelector("brand").stringValue(), "Calc");
    // Sent to the subclass although the superclass registered the method; the class check below
    // shows that the subclass was the receiver.
    Value made = scientific->performSelector("calculatorWithTotal:", 11);
    auto calculator = made.objectAs<MessagingCalculator>();
    ASSERT_NE(calculator, nullptr);
    EXPECT_EQ(calculator->objectClass(), scientific);
    EXPECT_EQ(calculator->total, 11);

    // The other direction of the separation: a class does not answer the instance methods of its
    // objects, and sending one gives null.
    EXPECT_FALSE(scientific->respondsToSelector("add:"));
    EXPECT_TRUE(scientific->performSelector("add:", 1).isNull());
    EXPECT_FALSE(Class::of<Object>()->respondsToSelector("brand"));
}

TEST(RuntimeMessaging, NilReceiversAnswerNothing) {
    std::shared_ptr<Object> none;
    // The free functions exist for this case: a member call through an empty pointer is not
    // allowed in C++, while these take the pointer as an argument and answer null or false.
    EXPECT_TRUE(performSelector(none, "add:", 1).isNull());
    EXPECT_FALSE(respondsToSelector(none, "add:"));

    WeakRef<Object> target;
    {
        auto calculator = std::make_shared<MessagingCalculator>();
        target = calculator;
        EXPECT_EQ(performSelector(target.lock(), "add:", 3).integerValue(), 3);
    }
    // The weak target has expired, so lock() gives an empty pointer and the message does nothing.
    // A sender can therefore skip its own check.
    EXPECT_TRUE(performSelector(target.lock(), "add:", 3).isNull());
}

TEST(RuntimeMessaging, MethodHandleRunsItsImplementation) {
    auto calculator = std::make_shared<MessagingCalculator>();
    // Asked of the subclass, the handle still names as its owner the class that registered the
    // method.
    Method add = Class::of<MessagingScientific>()->instanceMethod("add:");
    ASSERT_TRUE(add);
    EXPECT_EQ(add.selector(), "add:");
    EXPECT_EQ(add.owner(), Class::of<MessagingCalculator>());
    EXPECT_TRUE(add.isNative());
    // Called directly with its receiver, the method really changes the object: the new
    // calculator's total goes from 0 to 6.
    EXPECT_EQ(add(*calculator, 6).integerValue(), 6);
    // On an object of another C++ type it does nothing.
    Object plain;
    // The implementation needs a MessagingCalculator and a handle can be called on any Object, so
    // the receiver's type is checked and a mismatch gives null.
    EXPECT_TRUE(add(plain, 6).isNull());
    // A default-made handle has no implementation; calling it gives null too.
    EXPECT_TRUE(Method()(*calculator, 1).isNull());
}

}  // namespace
}  // namespace ovp
