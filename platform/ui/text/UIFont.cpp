// UIFont: the system faces, the face registry and the metrics.
#include "platform/ui/text/UIFont.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace ovp {

namespace {

// Makes font values from a face name, a family and a point size, and keeps the table of known
// faces behind them. System fonts are put together from the size and weight without asking the
// table, while fontWithName answers only for a face the table holds. The table is one registry for
// the process, guarded by its mutex; it starts with the built-in families and grows through
// registerFont. A font keeps its own strings, so later changes to the table do not affect it.
constexpr const char* kTextFamily = ".SF UI Text";
constexpr const char* kDisplayFamily = ".SF UI Display";
// The display face starts at exactly this size: 19.5 points still uses the text face, 20 uses the
// display face.
constexpr CGFloat kDisplaySizeFrom = 20;

// The system's own faces and the platform's built-in families, by family.
const std::pair<const char*, std::vector<const char*>> kBuiltInFamilies[] = {
    {kTextFamily,
     {".SFUIText", ".SFUIText-Light", ".SFUIText-Medium", ".SFUIText-Semibold", ".SFUIText-Bold",
      ".SFUIText-Heavy", ".SFUIText-Italic"}},
    {kDisplayFamily,
     {".SFUIDisplay", ".SFUIDisplay-UltraLight", ".SFUIDisplay-Thin", ".SFUIDisplay-Light", ".SFUIDisplay-Regular",
      ".SFUIDisplay-Medium", ".SFUIDisplay-Semibold", ".SFUIDisplay-Bold", ".SFUIDisplay-Heavy",
      ".SFUIDisplay-Black"}},
    {"American Typewriter", {"AmericanTypewriter", "AmericanTypewriter-Bold", "AmericanTypewriter-Light"}},
    {"Arial", {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"}},
    {"Avenir", {"Avenir-Book", "Avenir-Roman", "Avenir-Light", "Avenir-Medium", "Avenir-Heavy", "Avenir-Black"}},
    {"Avenir Next",
     {"AvenirNext-Regular", "AvenirNext-Medium", "AvenirNext-DemiBold", "AvenirNext-Bold", "AvenirNext-Heavy",
      "AvenirNext-UltraLight", "AvenirNext-Italic"}},
    {"Baskerville", {"Baskerville", "Baskerville-Bold", "Baskerville-Italic"}},
    {"Chalkboard SE", {"ChalkboardSE-Regular", "ChalkboardSE-Bold", "ChalkboardSE-Light"}},
    {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
    {"Courier New", {"CourierNewPSMT", "CourierNewPS-BoldMT", "CourierNewPS-ItalicMT"}},
    {"Didot", {"Didot", "Didot-Bold", "Didot-Italic"}},
    {"Futura", {"Futura-Medium", "Futura-Bold", "Futura-CondensedMedium", "Futura-CondensedExtraBold"}},
    {"Georgia", {"Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic"}},
    {"Gill Sans", {"GillSans", "GillSans-Bold", "GillSans-Light", "GillSans-Italic"}},
    {"Helvetica",
     {"Helvetica", "Helvetica-Bold", "Helvetica-Light", "Helvetica-Oblique", "Helvetica-BoldOblique",
      "Helvetica-LightOblique"}},
    {"Helvetica Neue",
     {"HelveticaNeue", "HelveticaNeue-Bold", "HelveticaNeue-Light", "HelveticaNeue-Medium", "HelveticaNeue-Thin",
      "HelveticaNeue-UltraLight", "HelveticaNeue-Italic", "HelveticaNeue-CondensedBold"}},
    {"Marker Felt", {"MarkerFelt-Thin", "MarkerFelt-Wide"}},
    {"Menlo", {"Menlo-Regular", "Menlo-Bold", "Menlo-Italic", "Menlo-BoldItalic"}},
    {"Noteworthy", {"Noteworthy-Light", "Noteworthy-Bold"}},
    {"Optima", {"Optima-Regular", "Optima-Bold", "Optima-Italic"}},
    {"Palatino", {"Palatino-Roman", "Palatino-Bold", "Palatino-Italic", "Palatino-BoldItalic"}},
    {"Papyrus", {"Papyrus", "Papyrus-Condensed"}},
    {"Times New Roman",
     {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-BoldItalicMT"}},
    {"Trebuchet MS", {"TrebuchetMS", "TrebuchetMS-Bold", "TrebuchetMS-Italic"}},
    {"Verdana", {"Verdana", "Verdana-Bold", "Verdana-Italic", "Verdana-BoldItalic"}},
    {"Zapfino", {"Zapfino"}},
};

// Face names are unique. faces_ and order_ must hold the same names, because the listings walk
// order_ and look each name up with at(), which throws for a missing one.
class Registry {
public:
    Registry() { reset(); }

    // Drops the registered faces and puts the built-in ones back in table order. It takes the lock
    // itself, so it must not be called with the lock held.
    void reset() {
        std::lock_guard lock(mutex_);
        faces_.clear();
        order_.clear();
        for (const auto& [family, names] : kBuiltInFamilies) {
            for (const char* name : names) add({name, family, {}});
        }
    }

    // Answers false for an empty name or family and for a name already taken. The first face under
    // a name stays, so a built-in face cannot be replaced.
    bool registerFace(UIFont::Face face) {
        if (face.name.empty() || face.family.empty()) return false;
        std::lock_guard lock(mutex_);
        return add(std::move(face));
    }

    // Gives a copy, which stays valid after the lock is released and the table is reset.
    std::optional<UIFont::Face> find(std::string_view name) const {
        std::lock_guard lock(mutex_);
        auto found = faces_.find(std::string(name));
        if (found == faces_.end()) return std::nullopt;
        return found->second;
    }

    std::vector<std::string> families() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> result;
        for (const auto& name : order_) {
            const std::string& family = faces_.at(name).family;
            // The system's own families start with a dot and are left out of the listing; namesIn
            // still finds them when asked by name.
            if (family.starts_with(".")) continue;
            if (std::find(result.begin(), result.end(), family) == result.end()) result.push_back(family);
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    // The family must match exactly, including case. An unknown family gives an empty list.
    std::vector<std::string> namesIn(std::string_view family) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> result;
        for (const auto& name : order_) {
            if (faces_.at(name).family == family) result.push_back(name);
        }
        return result;
    }

private:
    bool add(UIFont::Face face) {  // lock held
        if (faces_.contains(face.name)) return false;
        // The name is stored here before the face is moved into the map.
        order_.push_back(face.name);
        faces_.emplace(face.name, std::move(face));
        return true;
    }

    // Mutable, so that the const lookups can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, UIFont::Face, std::less<>> faces_;
    std::vector<std::string> order_;  // registration order, for the family listings
};

// The registry is built on first use, and the language makes that initialization thread-safe.
Registry& registry() {
    static Registry* const instance = new Registry();  // never destroyed: fonts outlive exit
    return *instance;
}

// Size picks the family and suffix picks the face: "Semibold" gives .SFUIText-Semibold at 17
// points and .SFUIDisplay-Semibold at 20. An empty suffix leaves the bare name, with no dash.
std::shared_ptr<UIFont> systemFace(CGFloat pointSize, std::string_view suffix) {
    const bool display = pointSize >= kDisplaySizeFrom;
    std::string name = display ? ".SFUIDisplay" : ".SFUIText";
    if (!suffix.empty()) name += "-" + std::string(suffix);
    return std::make_shared<UIFont>(name, display ? kDisplayFamily : kTextFamily, pointSize);
}

}  // namespace

// systemFontOfSize has two overloads, so its selectors go through lambdas that pick one by their
// arguments. The isEqual: lambda answers false for a null font before dereferencing it.
OVP_DEFINE_CLASS(UIFont) {
    builder.method("fontName", OVP_IMPL(fontName))
        .method("familyName", OVP_IMPL(familyName))
        .method("pointSize", OVP_IMPL(pointSize))
        .method("lineHeight", OVP_IMPL(lineHeight))
        .method("fontWithSize:", OVP_IMPL(fontWithSize))
        .method("isEqual:",
                [](const UIFont& self, const std::shared_ptr<UIFont>& other) { return other && self.isEqual(*other); })
        .classMethod("systemFontOfSize:", [](CGFloat size) { return UIFont::systemFontOfSize(size); })
        .classMethod("boldSystemFontOfSize:", &UIFont::boldSystemFontOfSize)
        .classMethod("italicSystemFontOfSize:", &UIFont::italicSystemFontOfSize)
        .classMethod("systemFontOfSize:weight:",
                     [](CGFloat size, CGFloat weight) { return UIFont::systemFontOfSize(size, weight); })
        .classMethod("fontWithName:size:", &UIFont::fontWithName)
        .classMethod("familyNames", &UIFont::familyNames)
        .classMethod("fontNamesForFamilyName:", &UIFont::fontNamesForFamilyName);
}

UIFont::UIFont() : UIFont(".SFUIText", kTextFamily, labelFontSize()) {}

// Name and family are taken as given, with no lookup in the registry; callers that need a known
// face go through fontWithName.
UIFont::UIFont(std::string fontName, std::string familyName, CGFloat pointSize)
    : fontName_(std::move(fontName)), familyName_(std::move(familyName)), pointSize_(pointSize) {}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat pointSize) { return systemFace(pointSize, ""); }

// Bold system text is the Semibold face, which isBold counts as bold.
std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(CGFloat pointSize) { return systemFace(pointSize, "Semibold"); }

std::shared_ptr<UIFont> UIFont::italicSystemFontOfSize(CGFloat pointSize) {
    // The text face is used at every size, since the display family in the table has no italic.
    return std::make_shared<UIFont>(".SFUIText-Italic", kTextFamily, pointSize);
}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(CGFloat pointSize, CGFloat weight) {
    // The nearest named weight at or below the asked one.
    struct Step {
        CGFloat weight;
        const char* suffix;
    };
    // The order matters: the heaviest comes first and the first step not above the asked weight
    // wins, so a weight between Semibold and Bold gives Semibold.
    static constexpr Step kSteps[] = {{UIFontWeight::Black, "Black"},   {UIFontWeight::Heavy, "Heavy"},
                                      {UIFontWeight::Bold, "Bold"},     {UIFontWeight::Semibold, "Semibold"},
                                      {UIFontWeight::Medium, "Medium"}, {UIFontWeight::Regular, ""},
                                      {UIFontWeight::Light, "Light"},   {UIFontWeight::Thin, "Thin"}};
    for (const Step& step : kSteps) {
        if (weight >= step.weight) return systemFace(pointSize, step.suffix);
    }
    // Reached for weights below Thin. The table has an UltraLight only in the display family, so
    // text sizes take Light.
    return systemFace(pointSize, pointSize >= kDisplaySizeFrom ? "UltraLight" : "Light");
}

std::shared_ptr<UIFont> UIFont::fontWithName(std::string_view fontName, CGFloat pointSize) {
    std::optional<Face> face = registry().find(fontName);
    // An unknown name gives null and no substitute font, so callers have to check.
    if (!face) return nullptr;
    return std::make_shared<UIFont>(face->name, face->family, pointSize);
}

// Gives a new font and leaves this one as it is. The face name is kept, so .SFUIText at 17 points
// is still .SFUIText at 30.
std::shared_ptr<UIFont> UIFont::fontWithSize(CGFloat pointSize) const {
    return std::make_shared<UIFont>(fontName_, familyName_, pointSize);
}

// Judged from the face name alone, case included: "Semibold" needs its own entry because "Bold"
// does not match its small b. Medium faces do not count as bold. The answer also selects the wider
// default advance in TextMeasurement.
bool UIFont::isBold() const {
    for (const char* mark : {"Bold", "Semibold", "Heavy", "Black", "DemiBold"}) {
        if (fontName_.find(mark) != std::string::npos) return true;
    }
    return false;
}

// The system face's proportions (ascender 0.952, descender 0.241 of the size).
CGFloat UIFont::lineHeight() const { return pointSize_ * 1.193359375; }
CGFloat UIFont::ascender() const { return pointSize_ * 0.9521484375; }
// Negative, as it lies below the baseline. Ascender minus descender equals lineHeight: at 16
// points 15.234375 + 3.859375 = 19.09375.
CGFloat UIFont::descender() const { return -pointSize_ * 0.2412109375; }

std::vector<std::string> UIFont::familyNames() { return registry().families(); }

std::vector<std::string> UIFont::fontNamesForFamilyName(std::string_view familyName) {
    return registry().namesIn(familyName);
}

bool UIFont::registerFont(Face face) { return registry().registerFace(std::move(face)); }

// Empty for an unknown name; otherwise a copy of the whole face record, where fontWithName uses
// just its name and family.
std::optional<UIFont::Face> UIFont::registeredFace(std::string_view fontName) { return registry().find(fontName); }

// Fonts made earlier from a dropped face stay usable, but fontWithName no longer finds that face.
void UIFont::resetRegisteredFonts() { registry().reset(); }

bool UIFont::equal(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b) {
    // Two null fonts are equal; a null and a real font are not.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

std::string UIFont::description() const {
    char size[32];
    // The size is printed with two decimals, so 17 reads 17.00pt; snprintf cuts off whatever would
    // not fit the buffer.
    std::snprintf(size, sizeof size, "%.2f", pointSize_);
    return Object::description() + " font-family: \"" + familyName_ + "\"; font-weight: " +
           (isBold() ? "bold" : "normal") + "; font-style: normal; font-size: " + size + "pt";
}

}  // namespace ovp
