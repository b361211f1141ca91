// UIView: a view is a record of its properties (geometry, look, hierarchy, layout passes,
// constraints, gesture recognisers); nothing is drawn. What the platform derives is derived
// the same way: frame from center, bounds and transform; tint inherited up the superview
// chain when a view has none of its own; subviews resized by their autoresizing masks when a
// view's size changes; class-wide appearance settings applied when a view moves into a
// hierarchy (UIAppearance); and view animations, which apply their changes at once and are
// recorded (UIViewAnimation) with their completions run on the main run loop's next turn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"
#include "platform/ui/views/UIResponder.h"

namespace ovp {

class CALayer;
class NSLayoutConstraint;
class UIColor;
class UIViewController;
class UIWindow;

enum class UIViewContentMode : int64_t {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// UIViewAutoresizing bits.
namespace UIViewAutoresizing {
inline constexpr uint64_t None = 0;
inline constexpr uint64_t FlexibleLeftMargin = 1 << 0;
inline constexpr uint64_t FlexibleWidth = 1 << 1;
inline constexpr uint64_t FlexibleRightMargin = 1 << 2;
inline constexpr uint64_t FlexibleTopMargin = 1 << 3;
inline constexpr uint64_t FlexibleHeight = 1 << 4;
inline constexpr uint64_t FlexibleBottomMargin = 1 << 5;
}  // namespace UIViewAutoresizing

// UIViewAnimationOptions bits.
namespace UIViewAnimationOptions {
inline constexpr uint64_t LayoutSubviews = 1 << 0;
inline constexpr uint64_t AllowUserInteraction = 1 << 1;
inline constexpr uint64_t BeginFromCurrentState = 1 << 2;
inline constexpr uint64_t Repeat = 1 << 3;
inline constexpr uint64_t Autoreverse = 1 << 4;
inline constexpr uint64_t OverrideInheritedDuration = 1 << 5;
inline constexpr uint64_t OverrideInheritedCurve = 1 << 6;
inline constexpr uint64_t AllowAnimatedContent = 1 << 7;
inline constexpr uint64_t ShowHideTransitionViews = 1 << 8;
inline constexpr uint64_t CurveEaseInOut = 0 << 16;
inline constexpr uint64_t CurveEaseIn = 1 << 16;
inline constexpr uint64_t CurveEaseOut = 2 << 16;
inline constexpr uint64_t CurveLinear = 3 << 16;
inline constexpr uint64_t TransitionNone = 0 << 20;
inline constexpr uint64_t TransitionFlipFromLeft = 1 << 20;
inline constexpr uint64_t TransitionFlipFromRight = 2 << 20;
inline constexpr uint64_t TransitionCurlUp = 3 << 20;
inline constexpr uint64_t TransitionCurlDown = 4 << 20;
inline constexpr uint64_t TransitionCrossDissolve = 5 << 20;
inline constexpr uint64_t TransitionFlipFromTop = 6 << 20;
inline constexpr uint64_t TransitionFlipFromBottom = 7 << 20;
}  // namespace UIViewAnimationOptions

// UIViewNoIntrinsicMetric.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

class UIView : public UIResponder {
    OVP_CLASS(UIView, UIResponder)
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    UIView();
    ~UIView() override;

    // The designated initialiser; subclasses override it to build their parts and call up.
    virtual std::shared_ptr<UIView> initWithFrame(const CGRect& frame);
    std::shared_ptr<UIView> init() { return initWithFrame({}); }
    // make_shared then initWithFrame.
    template <typename T = UIView>
    static std::shared_ptr<T> make(const CGRect& frame = {}) {
        auto view = std::make_shared<T>();
        view->initWithFrame(frame);
        return view;
    }

    // Geometry. The frame is derived from center, bounds size and transform (its bounding
    // box when the transform is not the identity); setting it sets center and bounds size.
    CGRect frame() const;
    virtual void setFrame(const CGRect& frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(const CGRect& bounds);
    CGPoint center() const { return center_; }
    virtual void setCenter(CGPoint center);
    CGAffineTransform transform() const { return transform_; }
    virtual void setTransform(const CGAffineTransform& transform);
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;
    CGRect convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const;

    // Look.
    CGFloat alpha() const { return alpha_; }
    virtual void setAlpha(CGFloat alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    std::shared_ptr<UIColor> backgroundColor() const;
    virtual void setBackgroundColor(const std::shared_ptr<UIColor>& color);
    // The view's own tint, else its superview's, else the system blue.
    std::shared_ptr<UIColor> tintColor() const;
    // The tint set on this view itself (nullptr when it inherits).
    std::shared_ptr<UIColor> ownTintColor() const { return tintColor_; }
    virtual void setTintColor(const std::shared_ptr<UIColor>& color);
    // Called on a view and on every descendant that inherits, when the tint they see changes.
    virtual void tintColorDidChange() {}
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    UIViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }
    std::shared_ptr<CALayer> layer() const;

    // Hierarchy.
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubview(const std::shared_ptr<UIView>& view, int64_t index);
    void insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    // This view or the first descendant (depth first, in subview order) with the tag.
    std::shared_ptr<UIView> viewWithTag(int64_t tag);
    std::shared_ptr<UIWindow> window() const;
    // The controller whose root view this is (the platform's view delegate); set by
    // UIViewController.
    std::shared_ptr<UIViewController> owningViewController() const { return viewController_.lock(); }
    // True when neither the view nor an ancestor is hidden, transparent to touches or fully
    // transparent: a touch on it would arrive (the host actions check this).
    bool canReceiveTouches() const;

    virtual void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(const std::shared_ptr<UIWindow>& newWindow) { (void)newWindow; }
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<UIView>& subview) { (void)subview; }
    virtual void willRemoveSubview(const std::shared_ptr<UIView>& subview) { (void)subview; }

    // Layout. A view starts needing layout; setNeedsLayout marks it again (counted);
    // layoutIfNeeded runs layoutSubviews (counted) on this view and every descendant that
    // needs it, between the owning controller's viewWillLayoutSubviews and
    // viewDidLayoutSubviews.
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    size_t layoutCount() const { return layoutCount_; }
    size_t setNeedsLayoutCount() const { return setNeedsLayoutCount_; }
    void setNeedsDisplay() { ++displayCount_; }
    size_t setNeedsDisplayCount() const { return displayCount_; }

    // Sizes: the size that fits within `size` (the current size for a plain view).
    virtual CGSize sizeThatFits(CGSize size) const;
    // Sets the frame's size to sizeThatFits of the current size, keeping the origin.
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

    uint64_t autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(uint64_t mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) { translatesAutoresizingMask_ = translates; }

    // Constraints held by this view (records; they are not solved).
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return constraints_; }
    void addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    void removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Gesture recognisers (objects of any class; the recogniser is told its view through the
    // selector "_setView:" when it answers it).
    const std::vector<std::shared_ptr<Object>>& gestureRecognizers() const { return gestureRecognizers_; }
    void addGestureRecognizer(const std::shared_ptr<Object>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<Object>& recognizer);

    // Ends editing in this view's subtree: asks the first responder inside it to resign
    // (forcing it when `force`); true when no responder inside keeps the focus.
    bool endEditing(bool force);

    // Responder chain: the owning controller, else the superview.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // View animations: the animations block runs at once (its changes apply at once) and is
    // recorded with its parameters (UIViewAnimation::records()); the completion runs on the
    // main run loop's next turn with finished = true, except for repeating animations, whose
    // completion waits until their views' layers' animations are removed (finished = false).
    static void animateWithDuration(double duration, const Animations& animations, const Completion& completion = {});
    static void animateWithDuration(double duration, double delay, uint64_t options, const Animations& animations,
                                    const Completion& completion = {});
    static void animateWithDuration(double duration, double delay, CGFloat dampingRatio, CGFloat initialVelocity,
                                    uint64_t options, const Animations& animations, const Completion& completion = {});
    static void transitionWithView(const std::shared_ptr<UIView>& view, double duration, uint64_t options,
                                   const Animations& animations, const Completion& completion = {});
    static void performWithoutAnimation(const Animations& actions);
    static bool areAnimationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    // Appearance bookkeeping: the setters of appearance properties call this with their
    // selector ("setTintColor:"); a property set on the view itself is never overridden by
    // an appearance setting (UIAppearance applies through the same setters).
    void noteAppearanceProperty(std::string_view setter);
    bool hasExplicitAppearanceProperty(std::string_view setter) const;

    // "<UILabel: 0x...; frame = (0 0; 100 20)>" with subclass details.
    std::string description() const override;

private:
    friend class UIViewController;
    void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, size_t index);
    void detachFromSuperview();
    void resizeSubviews(CGSize oldSize);
    void notifyWindowChange(const std::shared_ptr<UIWindow>& newWindow);
    void tintChanged();
    void layoutPass(int depth);

    CGRect bounds_;
    CGPoint center_;
    CGAffineTransform transform_;
    CGFloat alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    bool translatesAutoresizingMask_ = true;
    int64_t tag_ = 0;
    uint64_t autoresizingMask_ = UIViewAutoresizing::None;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    std::shared_ptr<UIColor> tintColor_;
    std::shared_ptr<CALayer> layer_;
    mutable bool layerLinked_ = false;
    WeakRef<UIView> superview_;
    WeakRef<UIViewController> viewController_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::vector<std::shared_ptr<Object>> gestureRecognizers_;
    std::set<std::string, std::less<>> explicitAppearance_;
    size_t layoutCount_ = 0;
    size_t setNeedsLayoutCount_ = 0;
    size_t displayCount_ = 0;
};

}  // namespace ovp
