// UIPopoverPresentationController: where a popover (or an action sheet on a large screen)
// points from: a source view and rectangle, or a bar button item, and the arrow directions.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/runtime/Runtime.h"
#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class UIBarButtonItem;
class UIView;

namespace UIPopoverArrowDirection {
inline constexpr uint64_t Up = 1 << 0;
inline constexpr uint64_t Down = 1 << 1;
inline constexpr uint64_t Left = 1 << 2;
inline constexpr uint64_t Right = 1 << 3;
inline constexpr uint64_t Any = Up | Down | Left | Right;
}  // namespace UIPopoverArrowDirection

class UIPopoverPresentationController : public Object {
    OVP_CLASS(UIPopoverPresentationController, Object)
public:
    std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
    CGRect sourceRect() const { return sourceRect_; }
    void setSourceRect(const CGRect& rect) { sourceRect_ = rect; }
    std::shared_ptr<UIBarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { barButtonItem_ = item; }
    uint64_t permittedArrowDirections() const { return arrowDirections_; }
    void setPermittedArrowDirections(uint64_t directions) { arrowDirections_ = directions; }

private:
    WeakRef<UIView> sourceView_;
    CGRect sourceRect_;
    WeakRef<UIBarButtonItem> barButtonItem_;
    uint64_t arrowDirections_ = UIPopoverArrowDirection::Any;
};

}  // namespace ovp
