// UIPasteboard: the items, the typed readings and writings, and their selectors.
#include "platform/ui/app/UIPasteboard.h"

#include <algorithm>
#include <type_traits>

#include "platform/ui/drawing/UIColor.h"
#include "platform/ui/drawing/UIImage.h"

namespace ovp {

namespace {

// Stores pasteboard items as dictionaries keyed by type and turns them into text, URLs, pictures
// and colours when they are read. Each typed getter hands one of the free readers below to
// readFirst or readEvery, which run it under the mutex. The typed setters build fresh items and
// end in replace, which swaps the list and counts the change. The mutex is not recursive, so code
// that holds it must not call another method that locks.
constexpr const char* kTextTypes[] = {kUTTypeUTF8PlainText, kUTTypePlainText, kUTTypeText};
constexpr const char* kImageTypes[] = {kUTTypePNG, kUTTypeJPEG, kUTTypeGIF, "public.image"};

std::optional<std::string> textOf(const Dictionary& item) {
    // The table's order decides which entry wins when an item has several text types. An entry
    // that is neither a string nor data does not end the search; the next type is tried.
    for (const char* type : kTextTypes) {
        const Value* value = item.find(type);
        if (!value) continue;
        if (const std::string* text = value->asString()) return *text;
        if (const Bytes* data = value->asData()) return std::string(data->begin(), data->end());
    }
    return std::nullopt;
}

std::optional<Url> urlOf(const Dictionary& item) {
    const Value* value = item.find(kUTTypeURL);
    if (!value) return std::nullopt;
    // Text that does not parse gives nullopt, so readEvery leaves such an item out of URLs().
    if (const std::string* text = value->asString()) return Url::URLWithString(*text);
    if (const Bytes* data = value->asData()) return Url::URLWithString(std::string(data->begin(), data->end()));
    return std::nullopt;
}

std::shared_ptr<UIImage> imageOf(const Dictionary& item) {
    for (const char* type : kImageTypes) {
        const Value* value = item.find(type);
        if (!value) continue;
        // A stored picture object comes back as the same shared object, while data is decoded
        // again at each reading because the result is not put back into the item.
        if (auto image = value->objectAs<UIImage>()) return image;
        if (const Bytes* data = value->asData()) {
            // A failed decoding does not end the search: an item with unreadable PNG data and good
            // JPEG data still gives the JPEG picture.
            if (auto image = UIImage::imageWithData(*data)) return image;
        }
    }
    return nullptr;
}

std::shared_ptr<UIColor> colorOf(const Dictionary& item) {
    const Value* value = item.find(UIPasteboardTypeColor);
    return value ? value->objectAs<UIColor>() : nullptr;
}

Dictionary itemWith(std::string_view type, Value value) {
    Dictionary item;
    item.set(std::string(type), std::move(value));
    return item;
}

// What a reading found, as the list of every item's readings holds it.
template <typename T>
T found(std::optional<T>&& value) {
    // The caller must have tested the optional first, as readEvery does; dereferencing an empty
    // one is undefined.
    return std::move(*value);
}
// For readers that return a pointer, the pointer itself is the reading, so the list holds
// shared_ptr<T> and not T.
template <typename T>
std::shared_ptr<T> found(std::shared_ptr<T>&& object) {
    return std::move(object);
}

// Tells itemsOf at compile time whether its values are shared pointers and can therefore be null.
template <typename T>
struct IsObject : std::false_type {};
template <typename T>
struct IsObject<std::shared_ptr<T>> : std::true_type {};

// One item a value, under the type; null objects are left out.
template <typename T, typename ToValue>
std::vector<Dictionary> itemsOf(const std::vector<T>& values, std::string_view type, ToValue toValue) {
    std::vector<Dictionary> items;
    for (const T& value : values) {
        // The test has to be discarded at compile time, since std::string has no operator! and a
        // plain if would not build. With colours {red, null, blue} the result is two items, red
        // and blue.
        if constexpr (IsObject<T>::value) {
            if (!value) continue;
        }
        items.push_back(itemWith(type, toValue(value)));
    }
    return items;
}

// Wraps the Value constructor in a function, because a constructor cannot itself be passed as
// toValue.
template <typename T>
Value asValue(const T& value) {
    return Value(value);
}
// URLs are stored as text, the form that urlOf parses back.
Value urlText(const Url& url) { return Value(url.absoluteString()); }

}  // namespace

OVP_DEFINE_CLASS(UIPasteboard) {
    builder.method("name", OVP_IMPL(name))
        .method("changeCount", OVP_IMPL(changeCount))
        .method("numberOfItems", OVP_IMPL(numberOfItems))
        .property("string", OVP_IMPL(string), OVP_IMPL(setString))
        .property("strings", OVP_IMPL(strings), OVP_IMPL(setStrings))
        .method("hasStrings", OVP_IMPL(hasStrings))
        .property("URL",
                  [](const UIPasteboard& self) -> Value {
                      // Through the selector a URL travels as its text, and a null Value stands
                      // for no URL.
                      std::optional<Url> url = self.URL();
                      return url ? Value(url->absoluteString()) : Value();
                  },
                  [](UIPasteboard& self, const std::string& text) {
                      // Text that does not parse leaves the items and the change count as they
                      // were; it does not clear the pasteboard.
                      if (std::optional<Url> url = Url::URLWithString(text)) self.setURL(*url);
                  })
        .method("hasURLs", OVP_IMPL(hasURLs))
        .property("image", OVP_IMPL(image), OVP_IMPL(setImage))
        .method("images", OVP_IMPL(images))
        .method("hasImages", OVP_IMPL(hasImages))
        .property("color", OVP_IMPL(color), OVP_IMPL(setColor))
        .method("colors", OVP_IMPL(colors))
        .method("hasColors", OVP_IMPL(hasColors))
        .method("valueForPasteboardType:", OVP_IMPL(valueForPasteboardType))
        .method("setValue:forPasteboardType:", OVP_IMPL(setValue))
        .classMethod("generalPasteboard", &UIPasteboard::generalPasteboard);
}

// This makes a separate pasteboard that merely carries the general name. The shared one comes from
// generalPasteboard().
UIPasteboard::UIPasteboard() : UIPasteboard(UIPasteboardNameGeneral) {}

UIPasteboard::UIPasteboard(std::string name) : name_(std::move(name)) {}

std::shared_ptr<UIPasteboard> UIPasteboard::generalPasteboard() {
    // Never destroyed: work queued while the process exits may still reach it.
    static auto* const general = new std::shared_ptr<UIPasteboard>(std::make_shared<UIPasteboard>());
    return *general;
}

// Empties the shared object in place, so pointers handed out earlier still refer to the general
// pasteboard. The count is set directly because going through replace would leave it one higher.
void UIPasteboard::hostReset() {
    auto general = generalPasteboard();
    std::lock_guard lock(general->mutex_);
    general->items_.clear();
    general->changeCount_ = 0;
}

int64_t UIPasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

// Counts one change per call, however many items arrive and even when the list is empty. Both
// fields change under one lock, so no reader sees the new items while the count is still being
// raised.
void UIPasteboard::replace(std::vector<Dictionary> items) {
    std::lock_guard lock(mutex_);
    items_ = std::move(items);
    ++changeCount_;
}

// Only the first item is consulted. With a URL item followed by a text item, string() gives
// nullopt although strings() holds one text and hasStrings() is true. The return type is deduced
// from the body, so this definition must stand above the getters that use it.
template <typename Read>
auto UIPasteboard::readFirst(Read read) const {
    std::lock_guard lock(mutex_);
    // decltype does not evaluate its operand, so front() is not called on an empty list there; it
    // only names the reader's result type, whose empty value is nullopt or a null pointer.
    return items_.empty() ? decltype(read(items_.front())){} : read(items_.front());
}

// Items without a reading are skipped, so a position in the result need not match the item's
// position in items_. The reader runs with the mutex held and must not call back into this
// pasteboard.
template <typename Read>
auto UIPasteboard::readEvery(Read read) const {
    std::lock_guard lock(mutex_);
    std::vector<decltype(found(read(items_.front())))> readings;
    for (const Dictionary& item : items_) {
        if (auto reading = read(item)) readings.push_back(found(std::move(reading)));
    }
    return readings;
}

// Returns a copy, which the caller can walk without the lock while other threads change the
// pasteboard.
std::vector<Dictionary> UIPasteboard::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

void UIPasteboard::setItems(std::vector<Dictionary> items) { replace(std::move(items)); }

// Appends behind the existing items, so the first item, and with it what the single-value getters
// read, changes only if the list was empty. The call counts as one change whatever the number of
// items.
void UIPasteboard::addItems(std::vector<Dictionary> items) {
    std::lock_guard lock(mutex_);
    for (Dictionary& item : items) items_.push_back(std::move(item));
    ++changeCount_;
}

int64_t UIPasteboard::numberOfItems() const {
    std::lock_guard lock(mutex_);
    return static_cast<int64_t>(items_.size());
}

std::vector<std::string> UIPasteboard::pasteboardTypes() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> types;
    if (items_.empty()) return types;
    for (const auto& entry : items_.front().entries()) types.push_back(entry.first);
    return types;
}

// True as soon as one item has one of the types; they need not all be present. An empty list of
// types gives false.
bool UIPasteboard::containsPasteboardTypes(const std::vector<std::string>& types) const {
    std::lock_guard lock(mutex_);
    return std::any_of(items_.begin(), items_.end(), [&](const Dictionary& item) {
        return std::any_of(types.begin(), types.end(), [&](const std::string& type) { return item.contains(type); });
    });
}

// The value is returned by copy because a pointer into items_ would be valid only while the lock
// is held.
Value UIPasteboard::valueForPasteboardType(std::string_view type) const {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return Value();
    const Value* value = items_.front().find(type);
    return value ? *value : Value();
}

void UIPasteboard::setValue(Value value, std::string_view pasteboardType) {
    replace({itemWith(pasteboardType, std::move(value))});
}

// Works on the copy that valueForPasteboardType returns, after the lock has been released. Stored
// text is given as its bytes, so "abc" yields three bytes.
std::optional<Bytes> UIPasteboard::dataForPasteboardType(std::string_view type) const {
    Value value = valueForPasteboardType(type);
    if (const Bytes* data = value.asData()) return *data;
    if (const std::string* text = value.asString()) return Bytes(text->begin(), text->end());
    return std::nullopt;
}

void UIPasteboard::setData(Bytes data, std::string_view pasteboardType) {
    setValue(Value(std::move(data)), pasteboardType);
}

std::optional<std::string> UIPasteboard::string() const { return readFirst(textOf); }

void UIPasteboard::setString(std::string text) { replace({itemWith(kUTTypeUTF8PlainText, std::move(text))}); }

std::vector<std::string> UIPasteboard::strings() const { return readEvery(textOf); }

void UIPasteboard::setStrings(const std::vector<std::string>& texts) {
    replace(itemsOf(texts, kUTTypeUTF8PlainText, asValue<std::string>));
}

// Answers by doing the full reading, so true means that at least one text can really be read, not
// just that a text type is present.
bool UIPasteboard::hasStrings() const { return !strings().empty(); }

std::optional<Url> UIPasteboard::URL() const { return readFirst(urlOf); }

void UIPasteboard::setURL(const Url& url) { replace({itemWith(kUTTypeURL, url.absoluteString())}); }

std::vector<Url> UIPasteboard::URLs() const { return readEvery(urlOf); }

void UIPasteboard::setURLs(const std::vector<Url>& urls) { replace(itemsOf(urls, kUTTypeURL, urlText)); }

bool UIPasteboard::hasURLs() const { return !URLs().empty(); }

std::shared_ptr<UIImage> UIPasteboard::image() const { return readFirst(imageOf); }

// A null picture becomes an empty list, which clears the pasteboard and still counts as a change.
void UIPasteboard::setImage(const std::shared_ptr<UIImage>& image) {
    setImages(image ? std::vector<std::shared_ptr<UIImage>>{image} : std::vector<std::shared_ptr<UIImage>>{});
}

std::vector<std::shared_ptr<UIImage>> UIPasteboard::images() const { return readEvery(imageOf); }

// The picture object itself is stored under the PNG type without being encoded, and imageOf finds
// it before it looks for data.
void UIPasteboard::setImages(const std::vector<std::shared_ptr<UIImage>>& images) {
    replace(itemsOf(images, kUTTypePNG, asValue<std::shared_ptr<UIImage>>));
}

// Pictures held as data are decoded to answer this, so the cost grows with their number and size.
bool UIPasteboard::hasImages() const { return !images().empty(); }

std::shared_ptr<UIColor> UIPasteboard::color() const { return readFirst(colorOf); }

// As with setImage, null clears every item and raises the count.
void UIPasteboard::setColor(const std::shared_ptr<UIColor>& color) {
    setColors(color ? std::vector<std::shared_ptr<UIColor>>{color} : std::vector<std::shared_ptr<UIColor>>{});
}

std::vector<std::shared_ptr<UIColor>> UIPasteboard::colors() const { return readEvery(colorOf); }

void UIPasteboard::setColors(const std::vector<std::shared_ptr<UIColor>>& colors) {
    replace(itemsOf(colors, UIPasteboardTypeColor, asValue<std::shared_ptr<UIColor>>));
}

bool UIPasteboard::hasColors() const { return !colors().empty(); }

}  // namespace ovp
