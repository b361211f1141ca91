// UIButton: a control with a title, title colour, attributed title, image and background
// image per control state (a state without its own value shows the normal state's), its
// title label and image view showing the current ones, and content, title and image insets.
// A system button's title is in its tint unless a colour is set; a custom button's is white.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/controls/UIControl.h"

namespace ovp {

class NSAttributedString;
class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType : int64_t {
    Custom = 0,
    System = 1,
    DetailDisclosure = 2,
    InfoLight = 3,
    InfoDark = 4,
    ContactAdd = 5,
    Close = 7,
};

class UIButton : public UIControl {
    OVP_CLASS(UIButton, UIControl)
public:
    UIButton() = default;

    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    UIButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, uint64_t state);
    std::optional<std::string> titleForState(uint64_t state) const;
    void setTitleColor(const std::shared_ptr<UIColor>& color, uint64_t state);
    std::shared_ptr<UIColor> titleColorForState(uint64_t state) const;
    void setAttributedTitle(const std::shared_ptr<NSAttributedString>& title, uint64_t state);
    std::shared_ptr<NSAttributedString> attributedTitleForState(uint64_t state) const;
    void setImage(const std::shared_ptr<UIImage>& image, uint64_t state);
    std::shared_ptr<UIImage> imageForState(uint64_t state) const;
    void setBackgroundImage(const std::shared_ptr<UIImage>& image, uint64_t state);
    std::shared_ptr<UIImage> backgroundImageForState(uint64_t state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<UIColor> currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<NSAttributedString> currentAttributedTitle() const { return attributedTitleForState(state()); }
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }

    // Made on first use and kept showing the current title (colour) and image.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(const UIEdgeInsets& insets);
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(const UIEdgeInsets& insets) { titleEdgeInsets_ = insets; }
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(const UIEdgeInsets& insets) { imageEdgeInsets_ = insets; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool shows) { showsTouchWhenHighlighted_ = shows; }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool adjusts) { adjustsImageWhenHighlighted_ = adjusts; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void tintColorDidChange() override { refresh(); }

    // The title's size (in the title label's font) and the image's, plus the content insets.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override { return sizeThatFits({}); }
    void layoutSubviews() override;

private:
    template <typename T>
    static T lookup(const std::map<uint64_t, T>& values, uint64_t state);
    void refresh();

    UIButtonType type_ = UIButtonType::Custom;
    std::map<uint64_t, std::optional<std::string>> titles_;
    std::map<uint64_t, std::shared_ptr<UIColor>> titleColors_;
    std::map<uint64_t, std::shared_ptr<NSAttributedString>> attributedTitles_;
    std::map<uint64_t, std::shared_ptr<UIImage>> images_;
    std::map<uint64_t, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentEdgeInsets_;
    UIEdgeInsets titleEdgeInsets_;
    UIEdgeInsets imageEdgeInsets_;
    bool showsTouchWhenHighlighted_ = false;
    bool adjustsImageWhenHighlighted_ = true;
};

}  // namespace ovp
