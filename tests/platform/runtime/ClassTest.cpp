// Classes by name: lookup, the superclass chain, class membership and making instances
// (C++ types through their factories, run-time subclasses through their superclass's).
// The registry keeps what a test adds for the life of the process (classes are never
// removed), so each test adds to classes of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

class ClassTestAnimal : public Object {
    OVP_CLASS(ClassTestAnimal, Object)
    virtual std::string sound() const { return "..."; }
};
// "sound" is registered once, here. Subclasses inherit the selector and the C++ virtual call picks
// their override, which is why a dog answers "woof" without registering anything.
OVP_DEFINE_CLASS(ClassTestAnimal) { builder.method("sound", OVP_IMPL(sound)); }

class ClassTestDog : public ClassTestAnimal {
    OVP_CLASS(ClassTestDog, ClassTestAnimal)
    std::string sound() const override { return "woof"; }
};
OVP_DEFINE_CLASS(ClassTestDog) {}

class ClassTestPuppy : public ClassTestDog {
    OVP_CLASS(ClassTestPuppy, ClassTestDog)
};
OVP_DEFINE_CLASS(ClassTestPuppy) {}

// Abstract in C++, so no instance can be made by default and the class has no factory. It is still
// registered and can be found by name.
class ClassTestShape : public Object {
    OVP_CLASS(ClassTestShape, Object)
    virtual double area() const = 0;
};
OVP_DEFINE_CLASS(ClassTestShape) {}

// Has no default constructor, so the runtime cannot build one by itself: the size has nowhere to
// come from.
class ClassTestNeedsSize : public Object {
    OVP_CLASS(ClassTestNeedsSize, Object)
    explicit ClassTestNeedsSize(int size) : size_(size) {}
    int size() const { return size_; }

private:
    int size_;
};
OVP_DEFINE_CLASS(ClassTestNeedsSize) {}

class ClassTestMadeByFactory : public ClassTestNeedsSize {
    OVP_CLASS(ClassTestMadeByFactory, ClassTestNeedsSize)
    explicit ClassTestMadeByFactory(int size) : ClassTestNeedsSize(size) {}
};
OVP_DEFINE_CLASS(ClassTestMadeByFactory) {
    // Supplies the constructor argument that the runtime lacks, which makes this class creatable
    // where its superclass is not. The 7 is what the creation test looks for.
    builder.factory([] { return std::make_shared<ClassTestMadeByFactory>(7); });
}

TEST(RuntimeClassLookup, UnknownNamesGiveNothing) {
    // Lookup is exact: another letter case or a trailing space makes a different name, and neither
    // is corrected.
    for (const char* name : {"", "NoSuchClass", "classtestdog", "ClassTestDog ", "NSObject2"}) {
        EXPECT_EQ(Class::named(name), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(Class::createNamed<Object>("NoSuchClass"), nullptr);
    auto dog = std::make_shared<ClassTestDog>();
    EXPECT_FALSE(dog->isKindOfClass("NoSuchClass"));
    EXPECT_FALSE(dog->isMemberOfClass("NoSuchClass"));
    // isKindOfClass takes a name or a class; the cast says that the null is meant as a class.
    EXPECT_FALSE(dog->isKindOfClass(static_cast<const Class*>(nullptr)));
    // A category on an unknown class changes nothing.
    category("NoSuchClass").method("bark", [](Object&) { return 1; });
    // Adding a category must not register the name as a side effect, or a misspelt class would
    // begin to exist.
    EXPECT_EQ(Class::named("NoSuchClass"), nullptr);
}

TEST(RuntimeClassLookup, NamesAndSuperclassChain) {
    Class* puppy = Class::named("ClassTestPuppy");
    ASSERT_NE(puppy, nullptr);
    EXPECT_EQ(puppy, Class::of<ClassTestPuppy>());
    std::string chain;
    // Walks up until superclass() gives null after the root. The root is registered as NSObject
    // although its C++ type is Object, so the text ends in "NSObject/".
    for (Class* runtimeClass = puppy; runtimeClass; runtimeClass = runtimeClass->superclass()) {
        chain += runtimeClass->name() + "/";
    }
    EXPECT_EQ(chain, "ClassTestPuppy/ClassTestDog/ClassTestAnimal/NSObject/");
    EXPECT_EQ(Class::named("NSObject"), Class::of<Object>());
    // A class counts as a subclass of itself, while the superclass below does not count as a
    // subclass of puppy, and a null class gives false.
    EXPECT_TRUE(puppy->isSubclassOfClass(puppy));
    EXPECT_TRUE(puppy->isSubclassOfClass(Class::of<Object>()));
    EXPECT_FALSE(Class::of<ClassTestAnimal>()->isSubclassOfClass(puppy));
    EXPECT_FALSE(puppy->isSubclassOfClass(nullptr));
}

TEST(RuntimeClassLookup, KindAndMemberAcrossTheChain) {
    const std::shared_ptr<Object> objects[] = {
        std::make_shared<Object>(), std::make_shared<ClassTestAnimal>(), std::make_shared<ClassTestDog>(),
        std::make_shared<ClassTestPuppy>()};
    const char* classes[] = {"NSObject", "ClassTestAnimal", "ClassTestDog", "ClassTestPuppy"};
    // Both arrays run from the root down, so the indexes can be compared. For the dog, index 2,
    // kinds 0 to 2 are true and the puppy, 3, is false, while membership holds for 2 alone.
    // Reordering one array without the other breaks the test.
    for (size_t object = 0; object < 4; ++object) {
        for (size_t kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(std::string(objects[object]->className()) + " / " + classes[kind]);
            EXPECT_EQ(objects[object]->isKindOfClass(classes[kind]), kind <= object);
            EXPECT_EQ(objects[object]->isKindOfClass(Class::named(classes[kind])), kind <= object);
            EXPECT_EQ(objects[object]->isMemberOfClass(classes[kind]), kind == object);
        }
    }
    EXPECT_EQ(objects[3]->className(), "ClassTestPuppy");
}

TEST(RuntimeClassCreation, ByNameGivesTheCppType) {
    // The asked type may be a superclass of the named one. The object is still a full puppy, as
    // the cast and the class check below show.
    std::shared_ptr<ClassTestDog> made = Class::createNamed<ClassTestDog>("ClassTestPuppy");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ClassTestPuppy>(made), nullptr);
    EXPECT_EQ(made->objectClass(), Class::of<ClassTestPuppy>());
    EXPECT_EQ(made->performSelector("sound").stringValue(), "woof");

    // An instance that is not of the asked type, and classes that cannot make instances.
    EXPECT_EQ(Class::createNamed<ClassTestPuppy>("ClassTestDog"), nullptr);
    // The class is found but gives null, so a caller has to check the instance as well as the
    // lookup.
    EXPECT_EQ(Class::named("ClassTestShape")->createInstance(), nullptr);
    EXPECT_EQ(Class::named("ClassTestNeedsSize")->createInstance(), nullptr);

    auto fromFactory = Class::createNamed<ClassTestMadeByFactory>("ClassTestMadeByFactory");
    ASSERT_NE(fromFactory, nullptr);
    EXPECT_EQ(fromFactory->size(), 7);
}

TEST(RuntimeClassCreation, RuntimeSubclassIsMadeByItsSuperclassFactory) {
    // The name must be unused in the whole process, since define gives null for a name already
    // taken and classes are never removed.
    Class* hound = Class::define("ClassTestHound", Class::of<ClassTestDog>());
    ASSERT_NE(hound, nullptr);
    EXPECT_EQ(Class::named("ClassTestHound"), hound);
    EXPECT_EQ(hound->superclass(), Class::of<ClassTestDog>());

    // Made through the base class's C++ factory, the instance is still the subclass.
    std::shared_ptr<ClassTestAnimal> instance = hound->createInstanceAs<ClassTestAnimal>();
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ClassTestDog>(instance), nullptr);
    // No C++ type exists for the hound: the object is a ClassTestDog in C++, and only its runtime
    // class tells the two apart. Code must therefore ask objectClass, not the C++ type.
    EXPECT_EQ(instance->objectClass(), hound);
    EXPECT_TRUE(instance->isMemberOfClass(hound));
    EXPECT_TRUE(instance->isKindOfClass("ClassTestDog"));
    EXPECT_EQ(instance->performSelector("sound").stringValue(), "woof");

    // Methods of the subclass are its own.
    hound->setMethod("howl", [](Object&, Arguments) { return Value("awoo"); });
    // The instance was made before the method was added and answers all the same, so methods are
    // looked up when the message is sent.
    EXPECT_EQ(instance->performSelector("howl").stringValue(), "awoo");
    // The method went to the subclass only; the superclass must not gain it, and its instance
    // answers null.
    EXPECT_TRUE(std::make_shared<ClassTestDog>()->performSelector("howl").isNull());

    // A run-time subclass of a class without a factory makes nothing.
    Class* square = Class::define("ClassTestSquare", Class::of<ClassTestShape>());
    ASSERT_NE(square, nullptr);
    // Defining such a class succeeds, as the line above checks, and only making an instance gives
    // null.
    EXPECT_EQ(square->createInstance(), nullptr);
}

TEST(RuntimeClassCreation, DefineRefusesBadRequests) {
    // An empty name and a missing superclass are both refused, so a second root class cannot be
    // made this way.
    EXPECT_EQ(Class::define("", Class::of<Object>()), nullptr);
    EXPECT_EQ(Class::define("ClassTestOrphan", nullptr), nullptr);
    // A refused request leaves nothing behind under its name.
    EXPECT_EQ(Class::named("ClassTestOrphan"), nullptr);
    // A taken name keeps its class.
    EXPECT_EQ(Class::define("ClassTestDog", Class::of<Object>()), nullptr);
    EXPECT_EQ(Class::named("ClassTestDog"), Class::of<ClassTestDog>());
}

TEST(RuntimeClassDescription, NamesTheClassUnlessOverridden) {
    auto puppy = std::make_shared<ClassTestPuppy>();
    const std::string text = puppy->description();
    // rfind with position 0 can match only at the start, so this is a prefix test. The digits
    // after 0x change from run to run and are left out.
    EXPECT_EQ(text.rfind("<ClassTestPuppy: 0x", 0), 0u) << text;
    EXPECT_EQ(text.back(), '>');
    // The message and the direct C++ call must agree, so a description reads the same whichever
    // way it is asked for.
    EXPECT_EQ(puppy->performSelector("description").stringValue(), text);
    EXPECT_EQ(puppy->performSelector("class").stringValue(), "ClassTestPuppy");
    EXPECT_EQ(puppy->performSelector("self").object(), puppy);
}

}  // namespace
}  // namespace ovp
