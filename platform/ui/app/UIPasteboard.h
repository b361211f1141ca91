// UIPasteboard: the general pasteboard of the process, a list of items, each a dictionary
// from a type identifier ("public.utf8-plain-text", "public.url", "public.png",
// "com.apple.uikit.color") to a value: text, data, or an object (UIImage, UIColor) for the
// picture and colour types. The typed setters replace every item, as on the platform:
// setString: leaves one item holding the text, setStrings: one item per text; the typed
// getters read the first item (string) or every item that has the type (strings). Every
// change counts in changeCount.
//
// Text is also read from UTF-8 data under a text type, a picture from PNG, JPEG or GIF data
// under a picture type, a URL from its text. Process-wide and safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/net/Url.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Runtime.h"

namespace ovp {

class UIColor;
class UIImage;

inline constexpr const char* UIPasteboardNameGeneral = "com.apple.UIKit.pboard.general";

// The type identifiers the typed setters use.
inline constexpr const char* kUTTypeUTF8PlainText = "public.utf8-plain-text";
inline constexpr const char* kUTTypePlainText = "public.plain-text";
inline constexpr const char* kUTTypeText = "public.text";
inline constexpr const char* kUTTypeURL = "public.url";
inline constexpr const char* kUTTypePNG = "public.png";
inline constexpr const char* kUTTypeJPEG = "public.jpeg";
inline constexpr const char* kUTTypeGIF = "com.compuserve.gif";
inline constexpr const char* UIPasteboardTypeColor = "com.apple.uikit.color";

class UIPasteboard : public Object {
    OVP_CLASS(UIPasteboard, Object)
public:
    UIPasteboard();
    explicit UIPasteboard(std::string name);

    static std::shared_ptr<UIPasteboard> generalPasteboard();

    const std::string& name() const { return name_; }
    int64_t changeCount() const;

    // Items.
    std::vector<Dictionary> items() const;
    void setItems(std::vector<Dictionary> items);
    void addItems(std::vector<Dictionary> items);
    int64_t numberOfItems() const;
    // The types of the first item, in the order they were set.
    std::vector<std::string> pasteboardTypes() const;
    bool containsPasteboardTypes(const std::vector<std::string>& types) const;
    // The first item's value for the type (a null Value without one); setting replaces every
    // item with one holding the value.
    Value valueForPasteboardType(std::string_view type) const;
    void setValue(Value value, std::string_view pasteboardType);
    std::optional<Bytes> dataForPasteboardType(std::string_view type) const;
    void setData(Bytes data, std::string_view pasteboardType);

    // Text.
    std::optional<std::string> string() const;
    void setString(std::string text);
    std::vector<std::string> strings() const;
    void setStrings(const std::vector<std::string>& texts);
    bool hasStrings() const;

    // URLs.
    std::optional<Url> URL() const;
    void setURL(const Url& url);
    std::vector<Url> URLs() const;
    void setURLs(const std::vector<Url>& urls);
    bool hasURLs() const;

    // Pictures.
    std::shared_ptr<UIImage> image() const;
    void setImage(const std::shared_ptr<UIImage>& image);
    std::vector<std::shared_ptr<UIImage>> images() const;
    void setImages(const std::vector<std::shared_ptr<UIImage>>& images);
    bool hasImages() const;

    // Colours.
    std::shared_ptr<UIColor> color() const;
    void setColor(const std::shared_ptr<UIColor>& color);
    std::vector<std::shared_ptr<UIColor>> colors() const;
    void setColors(const std::vector<std::shared_ptr<UIColor>>& colors);
    bool hasColors() const;

    // The host: the general pasteboard back to empty with a change count of 0 (tests and
    // UIHost::reset).
    static void hostReset();

private:
    void replace(std::vector<Dictionary> items);
    // One typed reading (text, URL, picture, colour) of the first item, or of every item
    // that has one, taken under the lock.
    template <typename Read>
    auto readFirst(Read read) const;
    template <typename Read>
    auto readEvery(Read read) const;

    std::string name_;
    mutable std::mutex mutex_;
    std::vector<Dictionary> items_;
    int64_t changeCount_ = 0;
};

}  // namespace ovp
