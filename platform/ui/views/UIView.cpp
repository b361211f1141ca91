// UIView: geometry, hierarchy, tint inheritance, autoresizing, layout passes and the
// animation entry points.
#include "platform/ui/views/UIView.h"

#include <algorithm>

#include "platform/foundation/StringReadings.h"
#include "platform/ui/views/CALayer.h"
#include "platform/ui/views/NSLayoutConstraint.h"
#include "platform/ui/app/UIAppearance.h"
#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/views/UIViewAnimation.h"
#include "platform/ui/navigation/UIViewController.h"
#include "platform/ui/views/UIWindow.h"

namespace ovp {

namespace {

// Deeper view trees than this are not laid out further (a guard, not a platform limit).
constexpr int kMaximumLayoutDepth = 1000;

// One axis of the autoresizing rule: the size change of the superview is shared among the
// flexible parts (margin before, length, margin after) in proportion to their sizes, or
// equally when they have none.
void autoresizeAxis(CGFloat oldExtent, CGFloat newExtent, CGFloat& position, CGFloat& length, bool flexibleBefore,
                    bool flexibleLength, bool flexibleAfter) {
    // Worked example: the extent grows from 100 to 160 with position 10 and length 60, leaving 30
    // after. With the length and the trailing margin flexible, total is 90 and delta 60, so the
    // length gains 60 * 60 / 90 = 40 and becomes 100. The trailing margin becomes 50 without being
    // stored, as it is whatever the other two leave.
    const CGFloat delta = newExtent - oldExtent;
    const int flexibleParts = int{flexibleBefore} + int{flexibleLength} + int{flexibleAfter};
    if (delta == 0 || flexibleParts == 0) return;
    const CGFloat before = position;
    const CGFloat size = length;
    // Taken before position and length are written below, since the shares must come from the old
    // layout.
    const CGFloat after = oldExtent - position - length;
    const CGFloat total = (flexibleBefore ? before : 0) + (flexibleLength ? size : 0) + (flexibleAfter ? after : 0);
    // When the flexible parts add up to nothing, a proportional share would divide by zero, so
    // they split the change equally. A view filling 0 to 100 with both margins flexible moves to
    // position 50 when the extent becomes 200.
    auto share = [&](CGFloat part) { return total > 0 ? delta * part / total : delta / flexibleParts; };
    if (flexibleBefore) position += share(before);
    if (flexibleLength) length += share(size);
}

// The owning pointer of a view, with constness removed so that const methods can hand it out. It
// is null while no shared_ptr owns the view, which includes the whole run of its constructor, so
// callers that need an owner check the result.
std::shared_ptr<UIView> selfOf(const UIView& view) {
    auto owned = view.weak_from_this().lock();
    return std::static_pointer_cast<UIView>(std::const_pointer_cast<Object>(owned));
}

// A point of `view`'s bounds in the coordinates of the top of its tree.
CGPoint toRoot(const UIView* view, CGPoint point) {
    // Each turn of the loop goes from a view's bounds to its superview's bounds. The point is
    // measured from the middle of the bounds, because the transform pivots there, and then placed
    // around center. For bounds (0, 30, 100, 50) and center (60, 45), the point (5, 35) is (-45,
    // -20) from the middle and lands on (15, 25). A null view leaves the point as it is.
    for (int depth = 0; view && depth < kMaximumLayoutDepth; ++depth) {
        const CGRect bounds = view->bounds();
        const CGPoint fromCenter{point.x - bounds.origin.x - bounds.size.width / 2,
                                 point.y - bounds.origin.y - bounds.size.height / 2};
        const CGPoint moved = view->transform().applyToPoint(fromCenter);
        point = {view->center().x + moved.x, view->center().y + moved.y};
        view = view->superview().get();
    }
    return point;
}

// The inverse of toRoot. The recursion handles the superview first, so the steps are undone from
// the top of the tree downwards, and within each view the center is removed before the inverted
// transform is applied. A null view means the point stays in root coordinates.
CGPoint fromRoot(const UIView* view, CGPoint point) {
    if (!view) return point;
    if (auto superview = view->superview()) point = fromRoot(superview.get(), point);
    const CGRect bounds = view->bounds();
    const CGPoint fromCenter =
        view->transform().inverted().applyToPoint({point.x - view->center().x, point.y - view->center().y});
    return {fromCenter.x + bounds.origin.x + bounds.size.width / 2,
            fromCenter.y + bounds.origin.y + bounds.size.height / 2};
}

}  // namespace

// Binds selector names to the C++ members, so the strings are part of the interface for anything
// that calls by name. A property whose getter has a different name, such as hidden with isHidden,
// gives that name as a second string.
OVP_DEFINE_CLASS(UIView) {
    builder.method("initWithFrame:", OVP_IMPL(initWithFrame))
        .method("init", [](UIView& self) { return self.initWithFrame({}); })
        .property("frame", OVP_IMPL(frame), OVP_IMPL(setFrame))
        .property("bounds", OVP_IMPL(bounds), OVP_IMPL(setBounds))
        .property("center", OVP_IMPL(center), OVP_IMPL(setCenter))
        .property("transform", OVP_IMPL(transform), OVP_IMPL(setTransform))
        .property("alpha", OVP_IMPL(alpha), OVP_IMPL(setAlpha))
        .property("hidden", "isHidden", OVP_IMPL(isHidden), OVP_IMPL(setHidden))
        .property("tag", OVP_IMPL(tag), OVP_IMPL(setTag))
        .property("backgroundColor", OVP_IMPL(backgroundColor), OVP_IMPL(setBackgroundColor))
        .property("tintColor", OVP_IMPL(tintColor), OVP_IMPL(setTintColor))
        .property("clipsToBounds", OVP_IMPL(clipsToBounds), OVP_IMPL(setClipsToBounds))
        .property("userInteractionEnabled", "isUserInteractionEnabled", OVP_IMPL(isUserInteractionEnabled),
                  OVP_IMPL(setUserInteractionEnabled))
        .property("contentMode", OVP_IMPL(contentMode), OVP_IMPL(setContentMode))
        .property("autoresizingMask", OVP_IMPL(autoresizingMask), OVP_IMPL(setAutoresizingMask))
        .method("setTranslatesAutoresizingMaskIntoConstraints:", OVP_IMPL(setTranslatesAutoresizingMaskIntoConstraints))
        .method("layer", OVP_IMPL(layer))
        .method("superview", OVP_IMPL(superview))
        .method("subviews", OVP_IMPL(subviews))
        .method("window", OVP_IMPL(window))
        .method("addSubview:", OVP_IMPL(addSubview))
        .method("insertSubview:atIndex:", OVP_IMPL(insertSubview))
        .method("removeFromSuperview", OVP_IMPL(removeFromSuperview))
        .method("viewWithTag:", OVP_IMPL(viewWithTag))
        .method("setNeedsLayout", OVP_IMPL(setNeedsLayout))
        .method("layoutIfNeeded", OVP_IMPL(layoutIfNeeded))
        .method("layoutSubviews", OVP_IMPL(layoutSubviews))
        .method("sizeThatFits:", OVP_IMPL(sizeThatFits))
        .method("sizeToFit", OVP_IMPL(sizeToFit))
        .method("addConstraint:", OVP_IMPL(addConstraint))
        .method("addConstraints:", OVP_IMPL(addConstraints))
        .method("removeConstraint:", OVP_IMPL(removeConstraint))
        .method("constraints", OVP_IMPL(constraints))
        .method("addGestureRecognizer:", OVP_IMPL(addGestureRecognizer))
        .method("removeGestureRecognizer:", OVP_IMPL(removeGestureRecognizer))
        .method("gestureRecognizers", OVP_IMPL(gestureRecognizers))
        .method("endEditing:", OVP_IMPL(endEditing))
        .method("tintColorDidChange", OVP_IMPL(tintColorDidChange));
    // The receiver is the class the message was sent to, so a subclass asking for its appearance
    // gets the settings for itself and not those for UIView.
    builder.classMethod("appearance", [](Class& receiver) { return UIAppearance::appearanceForClass(&receiver); })
        .classMethod("appearanceWhenContainedInInstancesOfClasses:",
                     [](Class& receiver, const std::vector<Class*>& containers) {
                         return UIAppearance::appearanceWhenContainedInInstancesOfClasses(&receiver, containers);
                     });
}

UIView::UIView() : layer_(std::make_shared<CALayer>()) {}

UIView::~UIView() {
    // The subviews outlive their superview only if someone else holds them; they no longer
    // have one.
    for (const auto& subview : subviews_) subview->superview_.reset();
}

// setFrame is virtual, so a subclass override already runs during initialisation. The returned
// pointer is null unless a shared_ptr owns the view, which is why make creates the view with
// make_shared first.
std::shared_ptr<UIView> UIView::initWithFrame(const CGRect& frame) {
    setFrame(frame);
    return selfOf(*this);
}

CGRect UIView::frame() const {
    // Without a transform the frame is just the bounds size centred on center: size 100 by 50 at
    // center (60, 45) gives (10, 20, 100, 50).
    if (transform_.isIdentity()) {
        return {center_.x - bounds_.size.width / 2, center_.y - bounds_.size.height / 2, bounds_.size.width,
                bounds_.size.height};
    }
    // The rectangle is laid around the origin first because the transform pivots on the center.
    // With a scale of 2, size 100 by 50 and center (60, 45), it grows to (-100, -50, 200, 100),
    // and the offset then gives the frame (-40, -5, 200, 100).
    const CGRect local{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height};
    return transform_.applyToRect(local).offsetBy(center_.x, center_.y);
}

void UIView::setFrame(const CGRect& frame) {
    // Called before any field is written, here and in the other setters that report to
    // UIViewAnimation, so the view it is handed still has its old values.
    UIViewAnimation::noteChange(*this);
    const CGSize oldSize = bounds_.size;
    center_ = {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    // Only the size of the bounds changes; the bounds origin, and with it any scrolled position,
    // is kept.
    bounds_.size = frame.size;
    // A plain move needs no layout, because subviews are placed relative to the bounds. On a size
    // change, the subviews are resized from the old size, which therefore has to be saved before
    // the bounds are overwritten.
    if (oldSize != bounds_.size) {
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void UIView::setBounds(const CGRect& bounds) {
    UIViewAnimation::noteChange(*this);
    const CGRect old = bounds_;
    bounds_ = bounds;
    // A change of the bounds origin alone marks the view for layout but leaves the subviews'
    // frames untouched; autoresizing answers to size only.
    if (old.size != bounds_.size) resizeSubviews(old.size);
    if (old != bounds_) setNeedsLayout();
}

void UIView::setCenter(CGPoint center) {
    UIViewAnimation::noteChange(*this);
    center_ = center;
}

void UIView::setTransform(const CGAffineTransform& transform) {
    UIViewAnimation::noteChange(*this);
    transform_ = transform;
}

// Both conversions go up to the top of this view's tree and down again from the top of the
// other's. A null view stands for the top itself, so the result is then in root coordinates. Views
// in separate trees are treated as though their tops shared one coordinate space.
CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    return fromRoot(view.get(), toRoot(this, point));
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    return fromRoot(this, toRoot(view.get(), point));
}

CGRect UIView::convertRectToView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    const CGPoint a = convertPointToView({rect.minX(), rect.minY()}, view);
    const CGPoint b = convertPointToView({rect.maxX(), rect.maxY()}, view);
    // Opposite corners can swap on the way, for example under a half turn, which makes the
    // differences negative; standardized turns them back into a rectangle with positive width and
    // height.
    return CGRect{a.x, a.y, b.x - a.x, b.y - a.y}.standardized();
}

CGRect UIView::convertRectFromView(const CGRect& rect, const std::shared_ptr<UIView>& view) const {
    const CGPoint a = convertPointFromView({rect.minX(), rect.minY()}, view);
    const CGPoint b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
    return CGRect{a.x, a.y, b.x - a.x, b.y - a.y}.standardized();
}

void UIView::setAlpha(CGFloat alpha) {
    UIViewAnimation::noteChange(*this);
    alpha_ = alpha;
}

void UIView::setHidden(bool hidden) {
    hidden_ = hidden;
    if (hidden) {
        // A hidden view gives up the keyboard focus, as on the device.
        if (auto responder = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder())) {
            if (responder.get() == this || responder->isDescendantOfView(this)) responder->resignFirstResponder();
        }
    }
}

// The layer is the only store for the background colour, as it is for clipping, so a change made
// directly on the layer shows here too.
std::shared_ptr<UIColor> UIView::backgroundColor() const { return layer_->backgroundColor(); }

void UIView::setBackgroundColor(const std::shared_ptr<UIColor>& color) {
    // Records that the colour was set on this view itself, unless UIAppearance is the caller at
    // the moment. This is what keeps a later appearance setting from replacing it.
    noteAppearanceProperty("setBackgroundColor:");
    UIViewAnimation::noteChange(*this);
    layer_->setBackgroundColor(color);
}

std::shared_ptr<UIColor> UIView::tintColor() const {
    // Looks at each view from this one upwards and takes the first tint found. Nothing is cached,
    // so moving a view to another superview changes its inherited tint at once.
    const UIView* view = this;
    for (int depth = 0; view && depth < kMaximumLayoutDepth; ++depth) {
        if (view->tintColor_) return view->tintColor_;
        view = view->superview().get();
    }
    return UIColor::systemBlueColor();
}

void UIView::setTintColor(const std::shared_ptr<UIColor>& color) {
    noteAppearanceProperty("setTintColor:");
    // Setting null makes the view inherit again, yet it still counts as an explicit setting for
    // the appearance bookkeeping. The field is written before tintChanged so that the callbacks
    // read the new tint.
    tintColor_ = color;
    tintChanged();
}

void UIView::tintChanged() {
    tintColorDidChange();
    // Iterates over a copy, because tintColorDidChange is overridable and may add or remove
    // subviews.
    const auto children = subviews_;
    for (const auto& child : children) {
        // A child with its own tint shields its whole subtree: nothing below it sees the change,
        // so the walk stops there.
        if (!child->tintColor_) child->tintChanged();
    }
}

bool UIView::clipsToBounds() const { return layer_->masksToBounds(); }

void UIView::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

std::shared_ptr<CALayer> UIView::layer() const {
    // The link back to the view cannot be made in the constructor, where no owning pointer exists
    // yet. It is made on the first call that finds one; earlier calls return the unlinked layer
    // and leave the flag clear, so a later call tries again.
    if (!layerLinked_) {
        if (auto self = selfOf(*this)) {
            layer_->view_ = self;
            layerLinked_ = true;
        }
    }
    return layer_;
}

// For a view that is already a subview the index is one too large once it has been taken out, and
// the clamp in insertSubviewAtIndex turns that into the last place. Adding it again therefore
// brings it to the front.
void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubviewAtIndex(view, subviews_.size()); }

void UIView::insertSubview(const std::shared_ptr<UIView>& view, int64_t index) {
    // A negative index would become a huge size_t and put the view at the front, so it is raised
    // to 0. An index past the end is cut down later, in insertSubviewAtIndex.
    insertSubviewAtIndex(view, index < 0 ? 0 : static_cast<size_t>(index));
}

void UIView::insertSubviewBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With an unknown sibling the view is still added, at the front.
    if (found == subviews_.end()) return addSubview(view);
    size_t index = static_cast<size_t>(found - subviews_.begin());
    // Moving a view that is already below the sibling shifts the sibling down by one.
    auto current = std::find(subviews_.begin(), subviews_.end(), view);
    // In [A, B, C], putting A below C starts with index 2. Taking A out leaves [B, C], so the
    // index drops to 1 and the result is [B, A, C].
    if (current != subviews_.end() && current < found) --index;
    insertSubviewAtIndex(view, index);
}

void UIView::insertSubviewAbove(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    auto found = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (found == subviews_.end()) return addSubview(view);
    size_t index = static_cast<size_t>(found - subviews_.begin()) + 1;
    auto current = std::find(subviews_.begin(), subviews_.end(), view);
    // The same correction as in insertSubviewBelow: in [A, B, C], A above B starts at 2, drops to
    // 1 and gives [B, A, C].
    if (current != subviews_.end() && current < found) --index;
    insertSubviewAtIndex(view, index);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    auto found = std::find(subviews_.begin(), subviews_.end(), view);
    if (found == subviews_.end()) return;
    // Moves one element to the end and keeps the order of the others: bringing A forward in [A, B,
    // C] gives [B, C, A]. The hierarchy is unchanged, so no callbacks run and no layout is
    // requested.
    std::rotate(found, found + 1, subviews_.end());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    auto found = std::find(subviews_.begin(), subviews_.end(), view);
    if (found == subviews_.end()) return;
    std::rotate(subviews_.begin(), found, found + 1);
}

// The one place that attaches a view. It keeps two sides in step: the superview owns its children
// through subviews_, and each child points back weakly through superview_. The other methods rely
// on that agreement when they look a child up in its superview's list.
void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, size_t index) {
    // A view cannot hold itself or one of its ancestors (the platform raises).
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    auto self = selfOf(*this);
    // Without an owning pointer the child could not refer back to this view, so nothing is added.
    // A subclass should add its subviews in initWithFrame and not in its constructor, where this
    // would return silently.
    if (!self) return;
    // A view that is already here is only reordered. It is not told of a move, and neither tint,
    // appearance nor layout is touched. The index counts positions after the view has been taken
    // out.
    if (view->superview().get() == this) {
        auto found = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(found);
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
        return;
    }
    // Both windows are read before the links change, because window() follows the superview chain.
    const auto oldWindow = view->window();
    const auto newWindow = window();
    view->willMoveToSuperview(self);
    if (auto old = view->superview()) {
        old->willRemoveSubview(view);
        old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
        old->setNeedsLayout();
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), view);
    view->superview_ = self;
    // A move within one window, or between two trees that have none, sends no window callbacks.
    // The new superview link is already in place when they run.
    if (oldWindow != newWindow) view->notifyWindowChange(newWindow);
    view->didMoveToSuperview();
    didAddSubview(view);
    // An inheriting view may now see another tint, so it and its inheriting descendants are told,
    // without checking whether the colour really differs.
    if (!view->tintColor_) view->tintChanged();
    // Runs after the view has been linked in, so its new ancestors can be reached from it.
    UIAppearance::applyToHierarchy(*view);
    setNeedsLayout();
}

void UIView::removeFromSuperview() { detachFromSuperview(); }

void UIView::detachFromSuperview() {
    auto old = superview();
    if (!old) return;
    auto self = selfOf(*this);  // the superview may hold the last reference
    if (!self) return;
    const auto oldWindow = window();
    // Both callbacks run while the view is still linked, so overrides can still reach the old
    // superview and window.
    old->willRemoveSubview(self);
    willMoveToSuperview(nullptr);
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), self));
    superview_.reset();
    // A subtree that was in no window has not left one, so it gets no window callbacks.
    if (oldWindow) notifyWindowChange(nullptr);
    didMoveToSuperview();
    if (auto responder = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder())) {
        // The focus must not stay in a subtree that has been taken out. The check still works
        // after the detachment, because the links inside the subtree are intact.
        if (responder.get() == this || responder->isDescendantOfView(this)) responder->resignFirstResponder();
    }
    old->setNeedsLayout();
}

void UIView::notifyWindowChange(const std::shared_ptr<UIWindow>& newWindow) {
    // Each view gets both callbacks before its children get theirs. The children are copied
    // afterwards, so subviews that an override adds or removes are taken into account.
    willMoveToWindow(newWindow);
    didMoveToWindow();
    const auto children = subviews_;
    for (const auto& child : children) child->notifyWindowChange(newWindow);
}

bool UIView::isDescendantOfView(const UIView* view) const {
    if (!view) return false;
    const UIView* current = this;
    for (int depth = 0; current && depth < kMaximumLayoutDepth; ++depth) {
        // Tested before moving up, so a view counts as a descendant of itself.
        if (current == view) return true;
        current = current->superview().get();
    }
    return false;
}

std::shared_ptr<UIView> UIView::viewWithTag(int64_t tag) {
    // The view itself is checked before its subviews. As 0 is the default tag, searching for 0
    // returns the receiver whenever it has no tag of its own.
    if (tag_ == tag) return selfOf(*this);
    for (const auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<UIWindow> UIView::window() const {
    const UIView* view = this;
    for (int depth = 0; view && depth < kMaximumLayoutDepth; ++depth) {
        // The search starts at the view itself, so a window reports itself as its window.
        if (auto* window = dynamic_cast<const UIWindow*>(view)) {
            return std::static_pointer_cast<UIWindow>(selfOf(*window));
        }
        view = view->superview().get();
    }
    return nullptr;
}

bool UIView::canReceiveTouches() const {
    const UIView* view = this;
    for (int depth = 0; view && depth < kMaximumLayoutDepth; ++depth) {
        // Alpha is tested view by view and not multiplied along the chain: two nested views at
        // 0.05 both pass, although together they come to 0.0025.
        if (view->hidden_ || !view->userInteractionEnabled_ || view->alpha_ < 0.01) return false;
        view = view->superview().get();
    }
    return true;
}

void UIView::setNeedsLayout() {
    // Only this view is marked, not its ancestors. The counter also rises when the mark was
    // already set, so it counts requests and not layouts.
    needsLayout_ = true;
    ++setNeedsLayoutCount_;
}

void UIView::layoutIfNeeded() { layoutPass(0); }

// Lays out this view first and its subviews after it, so they see the sizes their parent has just
// given them. The walk goes down through views that need no layout too, since a marked view below
// leaves no trace on its ancestors.
void UIView::layoutPass(int depth) {
    if (depth > kMaximumLayoutDepth) return;
    auto self = selfOf(*this);  // layout code may detach this view
    if (needsLayout_) {
        // Cleared before the callbacks, so a setNeedsLayout made during layout survives and is
        // served by the next pass. Clearing it afterwards would lose that request.
        needsLayout_ = false;
        auto controller = owningViewController();
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        ++layoutCount_;
        if (controller) controller->viewDidLayoutSubviews();
    }
    // Copied after layoutSubviews, so views added there are laid out in this same pass, and the
    // loop is unaffected if a child changes the list.
    const auto children = subviews_;
    for (const auto& child : children) child->layoutPass(depth + 1);
}

CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    const CGRect current = frame();
    // The origin stays put, so setFrame moves the center when the size changes. A plain view gets
    // its own size back and does not change.
    setFrame({current.origin, sizeThatFits(bounds_.size)});
}

// Expects the new size to be in bounds_ already and the previous one as the argument. A resized
// child goes through setFrame, which resizes its own subviews in turn, so the change travels down
// as far as the masks allow.
void UIView::resizeSubviews(CGSize oldSize) {
    if (!autoresizesSubviews_) return;
    const auto children = subviews_;
    for (const auto& child : children) {
        const uint64_t mask = child->autoresizingMask_;
        if (mask == UIViewAutoresizing::None) continue;
        CGRect frame = child->frame();
        autoresizeAxis(oldSize.width, bounds_.size.width, frame.origin.x, frame.size.width,
                       mask & UIViewAutoresizing::FlexibleLeftMargin, mask & UIViewAutoresizing::FlexibleWidth,
                       mask & UIViewAutoresizing::FlexibleRightMargin);
        autoresizeAxis(oldSize.height, bounds_.size.height, frame.origin.y, frame.size.height,
                       mask & UIViewAutoresizing::FlexibleTopMargin, mask & UIViewAutoresizing::FlexibleHeight,
                       mask & UIViewAutoresizing::FlexibleBottomMargin);
        child->setFrame(frame);
    }
}

void UIView::addConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    if (!constraint) return;
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end()) {
        constraints_.push_back(constraint);
    }
    // Also done for a constraint that is already in the list: it is not stored twice, but it is
    // made active again and layout is requested.
    constraint->holder_ = selfOf(*this);
    constraint->active_ = true;
    setNeedsLayout();
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) addConstraint(constraint);
}

void UIView::removeConstraint(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    auto found = std::find(constraints_.begin(), constraints_.end(), constraint);
    // A constraint that this view does not hold is left alone, including its active state.
    if (found == constraints_.end()) return;
    constraints_.erase(found);
    constraint->holder_.reset();
    constraint->active_ = false;
    setNeedsLayout();
}

void UIView::removeConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) removeConstraint(constraint);
}

void UIView::addGestureRecognizer(const std::shared_ptr<Object>& recognizer) {
    if (!recognizer) return;
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end()) {
        return;
    }
    // A recogniser belongs to one view at a time.
    if (recognizer->respondsToSelector("view")) {
        auto previous = recognizer->performSelector("view").objectAs<UIView>();
        // Done before the new view is set below: removal sends an empty "_setView:", which would
        // otherwise wipe out the new link.
        if (previous && previous.get() != this) previous->removeGestureRecognizer(recognizer);
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->performSelector("_setView:", selfOf(*this));
}

void UIView::removeGestureRecognizer(const std::shared_ptr<Object>& recognizer) {
    auto found = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (found == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(found);
    recognizer->performSelector("_setView:", Value());
}

bool UIView::endEditing(bool force) {
    auto responder = std::dynamic_pointer_cast<UIView>(UIResponder::currentFirstResponder());
    // With no focused view in this subtree there is nothing to end, which counts as success.
    if (!responder || !(responder.get() == this || responder->isDescendantOfView(this))) return true;
    if (force) {
        // Lives until the end of this block, so the forcing covers this one resignation only.
        UIResponder::ForcedResign forcing;
        responder->resignFirstResponder();
    } else {
        responder->resignFirstResponder();
    }
    // The answer is read from the responder's state afterwards, so a view that kept the focus
    // gives false.
    return !responder->isFirstResponder();
}

std::shared_ptr<UIResponder> UIView::nextResponder() const {
    if (auto controller = owningViewController()) return controller;
    return superview();
}

// The short form is an animation with no delay and no option bits, passed on to the next overload.
void UIView::animateWithDuration(double duration, const Animations& animations, const Completion& completion) {
    animateWithDuration(duration, 0, 0, animations, completion);
}

void UIView::animateWithDuration(double duration, double delay, uint64_t options, const Animations& animations,
                                 const Completion& completion) {
    UIViewAnimation::Record record;
    record.kind = UIViewAnimation::Kind::Animation;
    record.duration = duration;
    record.delay = delay;
    record.options = options;
    UIViewAnimation::run(std::move(record), animations, completion);
}

void UIView::animateWithDuration(double duration, double delay, CGFloat dampingRatio, CGFloat initialVelocity,
                                 uint64_t options, const Animations& animations, const Completion& completion) {
    UIViewAnimation::Record record;
    // The spring form has its own kind, and only here are the damping ratio and the initial
    // velocity filled in.
    record.kind = UIViewAnimation::Kind::Spring;
    record.duration = duration;
    record.delay = delay;
    record.options = options;
    record.dampingRatio = dampingRatio;
    record.initialVelocity = initialVelocity;
    UIViewAnimation::run(std::move(record), animations, completion);
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, uint64_t options,
                                const Animations& animations, const Completion& completion) {
    UIViewAnimation::Record record;
    record.kind = UIViewAnimation::Kind::Transition;
    record.duration = duration;
    record.options = options;
    // A transition also records the view it acts on; it takes no delay, so that field keeps the
    // record's default.
    record.transitionView = view;
    UIViewAnimation::run(std::move(record), animations, completion);
}

void UIView::performWithoutAnimation(const Animations& actions) { UIViewAnimation::withoutAnimation(actions); }

bool UIView::areAnimationsEnabled() { return UIViewAnimation::enabled(); }

void UIView::setAnimationsEnabled(bool enabled) { UIViewAnimation::setEnabled(enabled); }

void UIView::noteAppearanceProperty(std::string_view setter) {
    // UIAppearance uses the same setters, and counting its calls as explicit would block its own
    // later settings.
    if (UIAppearance::isApplying()) return;
    if (!explicitAppearance_.contains(setter)) explicitAppearance_.emplace(setter);
}

bool UIView::hasExplicitAppearanceProperty(std::string_view setter) const {
    return explicitAppearance_.contains(setter);
}

std::string UIView::description() const {
    std::string text = Object::description();
    // The base text ends with its closing bracket, which is taken off so that the details go
    // inside and is put back at the end. Hidden and tag appear only when they differ from their
    // defaults.
    if (!text.empty() && text.back() == '>') text.pop_back();
    const CGRect f = frame();
    auto number = [](CGFloat value) { return readings::shortestRealText(value); };
    text += "; frame = (" + number(f.origin.x) + " " + number(f.origin.y) + "; " + number(f.size.width) + " " +
            number(f.size.height) + ")";
    if (hidden_) text += "; hidden = YES";
    if (tag_ != 0) text += "; tag = " + std::to_string(tag_);
    return text + ">";
}

}  // namespace ovp
