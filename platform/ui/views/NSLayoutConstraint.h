// NSLayoutConstraint: a layout constraint as a record (item, attribute, relation, other
// item, attribute, multiplier, constant, priority, active); views keep the constraints added
// to them, nothing solves them. constraintsWithVisualFormat:options:metrics:views: reads the
// visual format language ("H:|-8-[label]-8-|", "V:[avatar(==60)]") into the constraints the
// platform makes of it: edges against the superview, spacing between neighbours, and sizes
// from the predicates in brackets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIView;

enum class NSLayoutAttribute : int64_t {
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
    LastBaseline = 11,
    FirstBaseline = 12,
    LeftMargin = 13,
    RightMargin = 14,
    TopMargin = 15,
    BottomMargin = 16,
    LeadingMargin = 17,
    TrailingMargin = 18,
    CenterXWithinMargins = 19,
    CenterYWithinMargins = 20,
};

enum class NSLayoutRelation : int64_t { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

inline constexpr float UILayoutPriorityRequired = 1000;
inline constexpr float UILayoutPriorityDefaultHigh = 750;
inline constexpr float UILayoutPriorityDefaultLow = 250;

class NSLayoutConstraint : public Object {
    OVP_CLASS(NSLayoutConstraint, Object)
public:
    NSLayoutConstraint() = default;

    // firstItem.firstAttribute relation secondItem.secondAttribute * multiplier + constant.
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<UIView>& firstItem,
                                                                  NSLayoutAttribute firstAttribute,
                                                                  NSLayoutRelation relation,
                                                                  const std::shared_ptr<UIView>& secondItem,
                                                                  NSLayoutAttribute secondAttribute,
                                                                  CGFloat multiplier, CGFloat constant);
    // The constraints of a visual format; empty when the format cannot be read or names a
    // view or metric the dictionaries lack (the platform raises). `views` maps names to
    // views, `metrics` names to numbers. Edges ("|") refer to the first view's superview.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(std::string_view format,
                                                                                        uint64_t options,
                                                                                        const Dictionary& metrics,
                                                                                        const Dictionary& views);
    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    CGFloat multiplier() const { return multiplier_; }
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant) { constant_ = constant; }
    float priority() const { return priority_; }
    void setPriority(float priority) { priority_ = priority; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }

    // Active: held by a view. Activating adds the constraint to the nearest common ancestor
    // of its items (the first item when there is no second); deactivating removes it.
    bool isActive() const { return active_; }
    void setActive(bool active);
    // The view that holds the constraint.
    std::shared_ptr<UIView> holder() const { return holder_.lock(); }

    // "<NSLayoutConstraint: 0x...> UILabel.leading == UIView.leading + 8"
    std::string description() const override;

private:
    friend class UIView;

    WeakRef<UIView> firstItem_;
    WeakRef<UIView> secondItem_;
    WeakRef<UIView> holder_;
    NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutRelation relation_ = NSLayoutRelation::Equal;
    CGFloat multiplier_ = 1;
    CGFloat constant_ = 0;
    float priority_ = UILayoutPriorityRequired;
    std::string identifier_;
    bool active_ = false;
};

}  // namespace ovp
