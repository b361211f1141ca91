// NSLayoutConstraint: records, activation and the visual format.
#include <gtest/gtest.h>

#include "platform/ui/views/NSLayoutConstraint.h"
#include "platform/ui/views/UIView.h"
#include "tests/platform/ui/ViewsTestSupport.h"

namespace ovp {
namespace {

using NSLayoutConstraintTest = test::ViewsTest;

// Runs visual format strings through the constraint factory and compares what comes back, in
// order, with a table of expected records. Views are written as names in the table, and live items
// are turned back into names for the comparison, so a failing row reads as text. Strings that
// cannot be parsed must give an empty list. The last test follows one constraint through
// activation, deactivation and direct adding, checking each time which view holds it.
struct Expected {
    std::string first;
    NSLayoutAttribute firstAttribute;
    NSLayoutRelation relation;
    std::string second;  // "" for none
    NSLayoutAttribute secondAttribute;
    double constant;
};

TEST_F(NSLayoutConstraintTest, VisualFormats) {
    auto cell = UIView::make({0, 0, 320, 81});
    auto avatar = UIView::make();
    auto label = UIView::make();
    cell->addSubview(avatar);
    cell->addSubview(label);
    const Dictionary views{{"_avatar", avatar}, {"_label", label}};
    // A missing item maps to "", which is how the table writes "no second item". A view that is
    // none of the three maps to "?", which no row expects, so a stray item fails the comparison.
    auto nameOf = [&](const std::shared_ptr<UIView>& view) -> std::string {
        if (!view) return "";
        if (view == avatar) return "_avatar";
        if (view == label) return "_label";
        return view == cell ? "|" : "?";
    };
    using A = NSLayoutAttribute;
    using R = NSLayoutRelation;
    struct Case {
        const char* format;
        std::vector<Expected> constraints;
    };
    // A gap is written with the later item first, which keeps its constant positive:
    // "H:|-84-[_label]-8-|" gives label.leading = superview.leading + 84, then superview.trailing
    // = label.trailing + 8. Touching items get 0 and a bare "-" between two views gets 8. A size
    // in parentheses comes before the gap that leads to the same view.
    const Case cases[] = {
        {"V:|-10.5-[_avatar]-10.5-|",
         {{"_avatar", A::Top, R::Equal, "|", A::Top, 10.5}, {"|", A::Bottom, R::Equal, "_avatar", A::Bottom, 10.5}}},
        {"H:[_avatar(==60)]", {{"_avatar", A::Width, R::Equal, "", A::NotAnAttribute, 60}}},
        {"H:|-84-[_label]-8-|",
         {{"_label", A::Leading, R::Equal, "|", A::Leading, 84}, {"|", A::Trailing, R::Equal, "_label", A::Trailing, 8}}},
        {"H:|[_avatar]-[_label(>=20)]",
         {{"_avatar", A::Leading, R::Equal, "|", A::Leading, 0},
          {"_label", A::Width, R::GreaterThanOrEqual, "", A::NotAnAttribute, 20},
          {"_label", A::Leading, R::Equal, "_avatar", A::Trailing, 8}}},
        {"H:[_avatar]-(>=gap)-[_label]", {{"_label", A::Leading, R::GreaterThanOrEqual, "_avatar", A::Trailing, 12}}},
    };
    // The last row looks up its gap here: "(>=gap)" becomes a GreaterThanOrEqual constraint with
    // constant 12.
    const Dictionary metrics{{"gap", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto made = NSLayoutConstraint::constraintsWithVisualFormat(c.format, 0, metrics, views);
        // Stops the test on a count mismatch, as the loop below uses the same index for both lists
        // and would run past the end of the shorter one.
        ASSERT_EQ(made.size(), c.constraints.size());
        for (size_t i = 0; i < made.size(); ++i) {
            const Expected& e = c.constraints[i];
            EXPECT_EQ(nameOf(made[i]->firstItem()), e.first) << i;
            EXPECT_EQ(made[i]->firstAttribute(), e.firstAttribute) << i;
            EXPECT_EQ(made[i]->relation(), e.relation) << i;
            EXPECT_EQ(nameOf(made[i]->secondItem()), e.second) << i;
            EXPECT_EQ(made[i]->secondAttribute(), e.secondAttribute) << i;
            EXPECT_EQ(made[i]->constant(), e.constant) << i;
        }
    }
}

TEST_F(NSLayoutConstraintTest, FormatsThatCannotBeReadGiveNothing) {
    auto parent = UIView::make();
    auto child = UIView::make();
    parent->addSubview(child);
    auto orphan = UIView::make();
    const Dictionary views{{"child", child}, {"orphan", orphan}};
    // Each string fails for a different reason: an unknown view, an unclosed bracket, a name that
    // is no metric, "|" beside a view without a superview, a gap with nothing before it, an
    // unknown axis letter, a relation without a number, and no text at all.
    for (const char* format : {"H:|-[missing]-|", "H:|-8-[child", "H:[child]-x-|", "H:|-8-[orphan]", "H:-8-[child]",
                               "Q:[child]", "H:[child(==)]", ""}) {
        // The result is all or nothing: "H:|-8-[child" starts with a readable gap, yet not even
        // that part is returned.
        EXPECT_TRUE(NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views).empty()) << format;
    }
}

TEST_F(NSLayoutConstraintTest, ActivationAddsToTheCommonAncestor) {
    auto view = UIView::make();
    auto label = UIView::make();
    view->addSubview(label);
    auto centred = NSLayoutConstraint::constraintWithItem(label, NSLayoutAttribute::CenterY, NSLayoutRelation::Equal,
                                                          view, NSLayoutAttribute::CenterY, 1.0, 0);
    EXPECT_FALSE(centred->isActive());
    centred->setActive(true);
    // The label sits directly in the view, so the nearest ancestor common to both items is the
    // view itself, not something above it.
    EXPECT_EQ(centred->holder(), view);
    ASSERT_EQ(view->constraints().size(), 1u);
    centred->setActive(false);
    EXPECT_TRUE(view->constraints().empty());
    // Adding by hand also activates, but the constraint stays on the view it was given to: the
    // holder is now the label, not the common ancestor.
    label->addConstraint(centred);
    EXPECT_TRUE(centred->isActive());
    EXPECT_EQ(centred->holder(), label);
}

}  // namespace
}  // namespace ovp
