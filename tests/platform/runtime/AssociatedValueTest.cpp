// Associated values: per-object values under keys, held strongly, weakly (null once the
// target is gone) or as a copy, removed by setting null, released with their object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/runtime/Runtime.h"

namespace ovp {
namespace {

// Overrides copy(), which the Copy policy depends on; a plain Object is refused under that policy.
// The text in hex lets a test tell a faithful copy from a default one.
class AssociatedColor : public Object {
    OVP_CLASS(AssociatedColor, Object)
    AssociatedColor() = default;
    explicit AssociatedColor(std::string hexadecimal) : hex(std::move(hexadecimal)) {}
    std::shared_ptr<Object> copy() const override { return std::make_shared<AssociatedColor>(hex); }
    std::string hex = "#000000";
};
OVP_DEFINE_CLASS(AssociatedColor) {}

TEST(RuntimeAssociatedValues, StrongKeepsTheTargetAlive) {
    auto page = std::make_shared<Object>();
    // Declared outside the block so that it can still be asked after the block's strong reference
    // has gone.
    WeakRef<AssociatedColor> observer;
    {
        auto tint = std::make_shared<AssociatedColor>("#FF9500");
        observer = tint;
        // Once the block ends, the association is the only owner of the colour, so the checks
        // below depend on it alone.
        EXPECT_TRUE(page->setAssociatedValue("ovp_tintColor", tint));
    }
    ASSERT_FALSE(observer.expired());
    // lock() makes a strong reference only for this statement. Kept in a variable, it would hold
    // the colour and the expiry check below would fail.
    EXPECT_EQ(page->associatedValue("ovp_tintColor").object(), observer.lock());
    // Replacing and removing release what was held.
    EXPECT_TRUE(page->setAssociatedValue("ovp_tintColor", Value()));
    EXPECT_TRUE(observer.expired());
    EXPECT_TRUE(page->associatedValue("ovp_tintColor").isNull());
}

TEST(RuntimeAssociatedValues, WeakReadsNullOnceTheTargetIsGone) {
    auto cell = std::make_shared<Object>();
    auto parent = std::make_shared<AssociatedColor>();
    EXPECT_TRUE(cell->setAssociatedValue("parent", parent, AssociationPolicy::Weak));
    EXPECT_EQ(cell->associatedValue("parent").objectAs<AssociatedColor>(), parent);
    // Still one owner after a set and a read: the association added none, and the reference
    // returned by the read ended with its statement.
    EXPECT_EQ(parent.use_count(), 1);
    parent.reset();
    EXPECT_TRUE(cell->associatedValue("parent").isNull());
}

TEST(RuntimeAssociatedValues, CopyKeepsACopyOrRefuses) {
    auto page = std::make_shared<Object>();
    auto original = std::make_shared<AssociatedColor>("#5856D6");
    EXPECT_TRUE(page->setAssociatedValue("tint", original, AssociationPolicy::Copy));
    // Holding the stored copy lets the last check confirm that the very same object survives the
    // refused replacement.
    auto kept = page->associatedValue("tint").objectAs<AssociatedColor>();
    ASSERT_NE(kept, nullptr);
    // Equal content but another object, so later changes to the original do not reach the stored
    // colour.
    EXPECT_NE(kept, original);
    EXPECT_EQ(kept->hex, "#5856D6");
    EXPECT_EQ(kept->objectClass(), Class::of<AssociatedColor>());

    // An object that does not copy is refused and the old value stays.
    EXPECT_FALSE(page->setAssociatedValue("tint", std::make_shared<Object>(), AssociationPolicy::Copy));
    EXPECT_EQ(page->associatedValue("tint").object(), kept);
}

TEST(RuntimeAssociatedValues, PlainValuesUnderEveryPolicy) {
    const AssociationPolicy policies[] = {AssociationPolicy::Strong, AssociationPolicy::Weak,
                                          AssociationPolicy::Copy};
    const Value values[] = {Value("text"), Value(42), Value(Array{1, "two"}), Value(Dictionary{{"a", 1}})};
    // The same object and key serve all 12 combinations, so each value also replaces one of
    // another type or policy. Weak makes no difference here, as a plain value has no object whose
    // end could clear it.
    auto object = std::make_shared<Object>();
    for (AssociationPolicy policy : policies) {
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(value.typeName()) + " policy " +
                         std::to_string(static_cast<int>(policy)));
            EXPECT_TRUE(object->setAssociatedValue("key", value, policy));
            EXPECT_TRUE(object->associatedValue("key").sameAs(value));
        }
    }
}

TEST(RuntimeAssociatedValues, KeysAreIndependentAndReleasedWithTheirObject) {
    WeakRef<AssociatedColor> observer;
    {
        auto object = std::make_shared<Object>();
        auto held = std::make_shared<AssociatedColor>();
        observer = held;
        object->setAssociatedValue("a", 1);
        object->setAssociatedValue("b", held);
        EXPECT_EQ(object->associatedValue("a").integerValue(), 1);
        // A key that was never set reads as null, the same as one that was removed.
        EXPECT_TRUE(object->associatedValue("c").isNull());
        object->setAssociatedValue("a", Value());
        EXPECT_TRUE(object->associatedValue("a").isNull());
        EXPECT_FALSE(object->associatedValue("b").isNull());
        auto other = std::make_shared<Object>();
        EXPECT_TRUE(other->associatedValue("b").isNull());
    }
    // Both strong holders, the local variable and the object with its association, ended with the
    // block. Nobody removed key "b" by hand.
    EXPECT_TRUE(observer.expired());

    auto object = std::make_shared<Object>();
    object->setAssociatedValue("a", 1);
    object->removeAssociatedValues();
    EXPECT_TRUE(object->associatedValue("a").isNull());
}

// An associated object whose release reads its owner's associations does not deadlock.
class AssociatedReader : public Object {
    OVP_CLASS(AssociatedReader, Object)
    ~AssociatedReader() override {
        // Runs while the owner is replacing the association that held this reader. lock() gives
        // null if the owner itself has gone, and then nothing is read.
        if (auto owner = owner_.lock()) sawOnRelease = owner->associatedValue("other").integerValue();
    }
    WeakRef<Object> owner_;
    // Static because the reader no longer exists when the test looks at the result. It starts at
    // 0, so a 5 can only come from the destructor's read.
    static inline int64_t sawOnRelease = 0;
};
OVP_DEFINE_CLASS(AssociatedReader) {}

TEST(RuntimeAssociatedValues, ReleaseOfAReplacedValueMayReadTheOwner) {
    auto owner = std::make_shared<Object>();
    auto reader = std::make_shared<AssociatedReader>();
    // The way back to the owner is weak. A strong one would form a cycle with the association, and
    // neither object would be released.
    reader->owner_ = owner;
    owner->setAssociatedValue("other", 5);
    owner->setAssociatedValue("reader", reader);
    // Leaves the association as the last owner, so the next call is what destroys the reader and
    // runs its destructor.
    reader.reset();
    owner->setAssociatedValue("reader", Value());
    EXPECT_EQ(AssociatedReader::sawOnRelease, 5);
}

}  // namespace
}  // namespace ovp
