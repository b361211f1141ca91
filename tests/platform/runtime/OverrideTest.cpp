// Overriding and categories: C++ overrides reached by selector name, methods added to a
// base class at run time reaching its subclasses, and category replacements reached both
// by name and from C++ calls (with super calls resolving from the base, each body once).
// The registry keeps what a test adds for the life of the process (classes are never
// removed), so each test adds to classes of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

// Every body appends its name, so a test sees which bodies ran and in what order.
std::string gTrace;

// Family used without any replacement.
class OverrideSpeaker : public Object {
    OVP_CLASS(OverrideSpeaker, Object)
    virtual std::string speak(const std::string& word) {
        gTrace += "speaker;";
        return word;
    }
};
OVP_DEFINE_CLASS(OverrideSpeaker) { builder.method("speak:", OVP_IMPL(speak)); }

// Overrides in C++ only; the base's registration reaches it by name.
class OverrideShouter : public OverrideSpeaker {
    OVP_CLASS(OverrideShouter, OverrideSpeaker)
    std::string speak(const std::string& word) override {
        gTrace += "shouter;";
        return OverrideSpeaker::speak(word) + "!";
    }
};
OVP_DEFINE_CLASS(OverrideShouter) {}

// Overrides by name only, with a lambda.
class OverrideWhisperer : public OverrideSpeaker {
    OVP_CLASS(OverrideWhisperer, OverrideSpeaker)
};
OVP_DEFINE_CLASS(OverrideWhisperer) {
    builder.method("speak:", [](OverrideWhisperer& self, const Method& previous, const std::string& word) {
        gTrace += "whisperer;";
        return "(" + previous(self, word).stringValue() + ")";
    });
}

class OverrideOverloads : public Object {
    OVP_CLASS(OverrideOverloads, Object)
    std::string reload(const std::string& what) const { return "reload " + what; }
    std::string reload(const std::string& what, bool animated) const {
        return "reload " + what + (animated ? " animated" : "");
    }
};
OVP_DEFINE_CLASS(OverrideOverloads) {
    builder.method("reload:", OVP_IMPL(reload, std::string(const std::string&) const))
        .method("reload:animated:", OVP_IMPL(reload, std::string(const std::string&, bool) const));
}

TEST(RuntimeOverriding, CppOverrideIsReachedByName) {
    struct Case {
        std::shared_ptr<Object> object;
        const char* result;
        const char* trace;
    };
    const Case cases[] = {
        {std::make_shared<OverrideSpeaker>(), "hi", "speaker;"},
        {std::make_shared<OverrideShouter>(), "hi!", "shouter;speaker;"},
        {std::make_shared<OverrideWhisperer>(), "(hi)", "whisperer;speaker;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->className());
        gTrace.clear();
        EXPECT_EQ(c.object->performSelector("speak:", "hi").stringValue(), c.result);
        EXPECT_EQ(gTrace, c.trace);
    }
}

TEST(RuntimeOverriding, OverloadsAreToldApartBySignature) {
    auto object = std::make_shared<OverrideOverloads>();
    EXPECT_EQ(object->performSelector("reload:", "row").stringValue(), "reload row");
    EXPECT_EQ(object->performSelector("reload:animated:", "row", true).stringValue(), "reload row animated");
}

// Family that gets categories added at run time.
class CategoryBase : public Object {
    OVP_CLASS(CategoryBase, Object)
    std::string name = "base";
};
OVP_DEFINE_CLASS(CategoryBase) {}

class CategoryChild : public CategoryBase {
    OVP_CLASS(CategoryChild, CategoryBase)
};
OVP_DEFINE_CLASS(CategoryChild) {}

TEST(RuntimeCategories, MethodAddedToBaseReachesSubclasses) {
    Class* runtimeChild = Class::define("CategoryRuntimeChild", Class::of<CategoryChild>());
    ASSERT_NE(runtimeChild, nullptr);
    const std::shared_ptr<Object> objects[] = {
        std::make_shared<CategoryBase>(), std::make_shared<CategoryChild>(), runtimeChild->createInstance()};
    for (const auto& object : objects) EXPECT_FALSE(object->respondsToSelector("greeting:"));

    category<CategoryBase>().method("greeting:", [](const CategoryBase& self, const std::string& who) {
        return "hello " + who + " from " + self.name;
    });
    for (const auto& object : objects) {
        SCOPED_TRACE(object->className());
        EXPECT_TRUE(object->respondsToSelector("greeting:"));
        EXPECT_EQ(object->performSelector("greeting:", "you").stringValue(), "hello you from base");
    }
    EXPECT_TRUE(Class::of<CategoryChild>()->instancesRespondToSelector("greeting:"));
    EXPECT_FALSE(std::make_shared<Object>()->respondsToSelector("greeting:"));

    // A category on the subclass replaces it there only.
    category<CategoryChild>().method("greeting:",
                                     [](CategoryChild& self, const Method& previous, const std::string& who) {
                                         return "child says " + previous(self, who).stringValue();
                                     });
    EXPECT_EQ(objects[0]->performSelector("greeting:", "you").stringValue(), "hello you from base");
    EXPECT_EQ(objects[1]->performSelector("greeting:", "you").stringValue(),
              "child says hello you from base");
    EXPECT_EQ(objects[2]->performSelector("greeting:", "you").stringValue(),
              "child says hello you from base");
}

TEST(RuntimeCategories, CategoryByClassNameAndReplacementOfACategory) {
    category("CategoryChild").method("tag", [](Object&) { return 1; });
    auto child = std::make_shared<CategoryChild>();
    EXPECT_EQ(child->performSelector("tag").integerValue(), 1);
    Method previous =
        Class::named("CategoryChild")->setMethod("tag", [](Object&, Arguments) { return Value(2); });
    EXPECT_EQ(child->performSelector("tag").integerValue(), 2);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous(*child).integerValue(), 1);
}

// Family whose C++ bodies a category replaces: the base body is OVP_REPLACEABLE.
class SwizzleBase : public Object {
    OVP_CLASS(SwizzleBase, Object)
    virtual std::string describe(const std::string& prefix) {
        OVP_REPLACEABLE(std::string, "describe:", prefix);
        gTrace += "base;";
        return prefix + "base";
    }
};
OVP_DEFINE_CLASS(SwizzleBase) { builder.method("describe:", OVP_IMPL(describe)); }

class SwizzlePlain : public SwizzleBase {
    OVP_CLASS(SwizzlePlain, SwizzleBase)
};
OVP_DEFINE_CLASS(SwizzlePlain) {}

// Overrides without registering or guarding, as a bundle's page might.
class SwizzleChild : public SwizzleBase {
    OVP_CLASS(SwizzleChild, SwizzleBase)
    std::string describe(const std::string& prefix) override {
        gTrace += "child;";
        return SwizzleBase::describe(prefix) + "+child";
    }
};
OVP_DEFINE_CLASS(SwizzleChild) {}

// Overrides and registers its override.
class SwizzleRegistered : public SwizzleBase {
    OVP_CLASS(SwizzleRegistered, SwizzleBase)
    std::string describe(const std::string& prefix) override {
        gTrace += "registered;";
        return SwizzleBase::describe(prefix) + "+registered";
    }
};
OVP_DEFINE_CLASS(SwizzleRegistered) { builder.method("describe:", OVP_IMPL(describe)); }

TEST(RuntimeCategories, ReplacementIsReachedFromCppAndByName) {
    auto base = std::make_shared<SwizzleBase>();
    gTrace.clear();
    EXPECT_EQ(base->describe(">"), ">base");
    EXPECT_EQ(gTrace, "base;");

    category<SwizzleBase>().method("describe:",
                                   [](SwizzleBase& self, const Method& previous, const std::string& prefix) {
                                       gTrace += "category;";
                                       return "[" + previous(self, prefix).stringValue() + "]";
                                   });

    struct Case {
        std::shared_ptr<SwizzleBase> object;
        const char* result;
        const char* trace;  // the same whether called from C++ or by name
    };
    const Case cases[] = {
        {base, "[>base]", "category;base;"},
        {std::make_shared<SwizzlePlain>(), "[>base]", "category;base;"},
        {std::make_shared<SwizzleRegistered>(), "[>base]+registered", "registered;category;base;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->className());
        gTrace.clear();
        EXPECT_EQ(c.object->describe(">"), c.result);
        EXPECT_EQ(gTrace, c.trace);
        gTrace.clear();
        EXPECT_EQ(c.object->performSelector("describe:", ">").stringValue(), c.result);
        EXPECT_EQ(gTrace, c.trace);
    }

    // An override that is not registered: from C++ it runs and its super call reaches the
    // category and then the base body, each once. By name the base class's category is the
    // first entry found (register overrides to keep them in force).
    auto child = std::make_shared<SwizzleChild>();
    gTrace.clear();
    EXPECT_EQ(child->describe(">"), "[>base]+child");
    EXPECT_EQ(gTrace, "child;category;base;");
    gTrace.clear();
    EXPECT_EQ(child->performSelector("describe:", ">").stringValue(), "[>base]");
    EXPECT_EQ(gTrace, "category;base;");

    // What subclasses without their own entry now find is the category.
    Method original = Class::of<SwizzlePlain>()->instanceMethod("describe:");
    ASSERT_TRUE(original);
    EXPECT_FALSE(original.isNative());
}

// Categories on three levels under a registered override whose body is not guarded.
class DeepBase : public Object {
    OVP_CLASS(DeepBase, Object)
    virtual std::string path() {
        OVP_REPLACEABLE(std::string, "path");
        gTrace += "base;";
        return "base";
    }
};
OVP_DEFINE_CLASS(DeepBase) { builder.method("path", OVP_IMPL(path)); }

class DeepMiddle : public DeepBase {
    OVP_CLASS(DeepMiddle, DeepBase)
    std::string path() override {
        gTrace += "middle;";
        return DeepBase::path() + "/middle";
    }
};
OVP_DEFINE_CLASS(DeepMiddle) { builder.method("path", OVP_IMPL(path)); }

class DeepLeaf : public DeepMiddle {
    OVP_CLASS(DeepLeaf, DeepMiddle)
};
OVP_DEFINE_CLASS(DeepLeaf) {}

template <typename T>
void wrapPath(const char* name) {
    category<T>().method("path", [name](T& self, const Method& previous) {
        gTrace += std::string(name) + ";";
        return std::string(name) + "(" + previous(self).stringValue() + ")";
    });
}

TEST(RuntimeCategories, EachBodyRunsOnceUnderCategoriesOnSeveralLevels) {
    wrapPath<DeepBase>("baseCategory");
    wrapPath<DeepMiddle>("middleCategory");
    wrapPath<DeepLeaf>("leafCategory");
    struct Case {
        std::shared_ptr<DeepBase> object;
        bool byName;
        const char* result;
        const char* trace;
    };
    const Case cases[] = {
        {std::make_shared<DeepBase>(), false, "baseCategory(base)", "baseCategory;base;"},
        {std::make_shared<DeepBase>(), true, "baseCategory(base)", "baseCategory;base;"},
        {std::make_shared<DeepLeaf>(), true, "leafCategory(middleCategory(baseCategory(base)/middle))",
         "leafCategory;middleCategory;middle;baseCategory;base;"},
        // From C++ the call lands in the unguarded middle body first, so the categories
        // below it are not reached; the one above it is, through the super call.
        {std::make_shared<DeepLeaf>(), false, "baseCategory(base)/middle", "middle;baseCategory;base;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->className() + (c.byName ? " by name" : " from C++"));
        gTrace.clear();
        const std::string result = c.byName ? c.object->performSelector("path").stringValue() : c.object->path();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(gTrace, c.trace);
    }
}

// A replacement that does not call through: the C++ caller gets its answer, converted.
class SwizzleCounter : public Object {
    OVP_CLASS(SwizzleCounter, Object)
    virtual int64_t next(int64_t step) {
        OVP_REPLACEABLE(int64_t, "next:", step);
        return count += step;
    }
    virtual void clear() {
        OVP_REPLACEABLE(void, "clear");
        count = 0;
    }
    int64_t count = 0;
};
OVP_DEFINE_CLASS(SwizzleCounter) { builder.method("next:", OVP_IMPL(next)).method("clear", OVP_IMPL(clear)); }

TEST(RuntimeCategories, ReplacementWithoutCallingThrough) {
    auto counter = std::make_shared<SwizzleCounter>();
    EXPECT_EQ(counter->next(2), 2);
    category<SwizzleCounter>()
        .method("next:", [](SwizzleCounter& self, int64_t step) { return self.count -= step; })
        .method("clear", [](SwizzleCounter& self) { self.count = 100; });
    EXPECT_EQ(counter->next(5), -3);
    EXPECT_EQ(counter->performSelector("next:", 1).integerValue(), -4);
    counter->clear();
    EXPECT_EQ(counter->count, 100);
}

// A body that calls its own selector on the same object makes a fresh call each time.
class SwizzleCountdown : public Object {
    OVP_CLASS(SwizzleCountdown, Object)
    virtual std::string countdown(int64_t from) {
        OVP_REPLACEABLE(std::string, "countdown:", from);
        return from == 0 ? "0" : std::to_string(from) + "," + countdown(from - 1);
    }
};
OVP_DEFINE_CLASS(SwizzleCountdown) { builder.method("countdown:", OVP_IMPL(countdown)); }

TEST(RuntimeCategories, RecursiveCallsReachTheReplacementEachTime) {
    auto object = std::make_shared<SwizzleCountdown>();
    category<SwizzleCountdown>().method("countdown:",
                                        [](SwizzleCountdown& self, const Method& previous, int64_t from) {
                                            return "<" + previous(self, from).stringValue() + ">";
                                        });
    EXPECT_EQ(object->countdown(2), "<2,<1,<0>>>");
    EXPECT_EQ(object->performSelector("countdown:", 2).stringValue(), "<2,<1,<0>>>");
}

// The root's description is replaceable too.
class SwizzleDescribed : public Object {
    OVP_CLASS(SwizzleDescribed, Object)
};
OVP_DEFINE_CLASS(SwizzleDescribed) {}

TEST(RuntimeCategories, DescriptionReplacedByName) {
    auto object = std::make_shared<SwizzleDescribed>();
    const std::string before = object->description();
    category<SwizzleDescribed>().method("description", [](SwizzleDescribed& self, const Method& previous) {
        return "described " + previous(self).stringValue();
    });
    EXPECT_EQ(object->description(), "described " + before);
    EXPECT_EQ(object->performSelector("description").stringValue(), "described " + before);
    EXPECT_EQ(std::make_shared<OverrideSpeaker>()->description().rfind("<OverrideSpeaker: ", 0), 0u);
}

}  // namespace
}  // namespace ovp
