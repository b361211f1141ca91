// OvPAccessoryView: a bar of small rounded keys above the keyboard, scrolling sideways when
// the keys do not fit: white keys with dark titles that send their action to the bar's target
// (with the key as sender), and thin "︱" separators that do nothing. Keys are laid out left
// to right with 5 points before each and 5 after the last; a second addAccessoryButtons:
// appends after the keys already there. The value cell uses it as its text field's input
// accessory; it is usable on its own.
// Threads: the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/views/UIView.h"

namespace ovp {

class UIButton;
class UIScrollView;

class OvPAccessoryView : public UIView {
    OVP_CLASS(OvPAccessoryView, UIView)
public:
    static constexpr double kSpacing = 5;
    static constexpr const char* kSeparatorTitle = "\xEF\xB8\xB1";  // U+FE31

    OvPAccessoryView() = default;

    // initWithSize:target: a bar of that size at (0, 0); the target is kept weakly.
    std::shared_ptr<OvPAccessoryView> initWithSize(CGSize size, const std::shared_ptr<Object>& target);
    void commonInit();
    void addAccessoryButtons(const std::vector<std::shared_ptr<UIButton>>& buttons);
    std::shared_ptr<UIButton> accessoryButtonWithTitle(const std::string& title, const std::string& action);
    static std::shared_ptr<UIButton> accessoryButtonSpace();

    std::shared_ptr<Object> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Object>& target) { target_ = target; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    double height() const { return height_; }
    double spacing() const { return spacing_; }

    // The keys in the strip, in order (separators included).
    std::vector<std::shared_ptr<UIButton>> buttons() const;
    // The keys' titles in order, separators as "︱".
    std::vector<std::string> titles() const;
    // Whether a key is a separator.
    static bool isSeparator(const UIButton& button);

private:
    std::shared_ptr<UIScrollView> scrollView_;
    double height_ = 0;
    double spacing_ = kSpacing;
    WeakRef<Object> target_;
};

}  // namespace ovp
