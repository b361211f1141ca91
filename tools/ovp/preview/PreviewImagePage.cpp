// PreviewImagePage: see the header.
#include "tools/ovp/preview/PreviewImagePage.h"

#include <cmath>
#include <vector>

#include "platform/ui/gestures/UITouchSequence.h"
#include "platform/ui/navigation/UINavigationController.h"
#include "src/cells/OvPImageCellMedia.h"
#include "src/previews/OvPImagePreviewController.h"
#include "src/views/OvPInteractiveImageView.h"
#include "tools/ovp/preview/PreviewImages.h"
#include "tools/ovp/preview/PreviewPresented.h"

namespace ovp::preview {

using nlohmann::json;

namespace {

// The touches held between events, and the view they went down on.
struct Held {
    std::shared_ptr<UITouchSequence> sequence;
    // Weak, so that a held gesture does not keep the view of a closed page alive.
    std::weak_ptr<UIView> view;
    // Decides whether a move sends one point or two; it stays the same from begin to end.
    int fingers = 0;
    // The middle of the view's bounds at touch down. Each move is measured from here, not from the
    // move before it.
    CGPoint centre;
};

// One hold for the whole process, so at most one image gesture is under way, whichever navigation
// controller the event names.
Held& held() {
    static Held touches;
    return touches;
}

// A presented page covers the stack: when something else is presented, the answer is null even if
// an image page is on top of the stack beneath it.
std::shared_ptr<OvPImagePreviewController> shownPage(UINavigationController& navigation) {
    if (auto presented = PreviewPresented::top(navigation)) {
        return std::dynamic_pointer_cast<OvPImagePreviewController>(PreviewPresented::shownOf(presented));
    }
    return std::dynamic_pointer_cast<OvPImagePreviewController>(navigation.topViewController());
}

// The two points lie half the distance to either side of the centre. Around (100, 100) with
// distance 120, angle 0 gives (40, 100) and (160, 100), and a quarter turn gives (100, 40) and
// (100, 160). As y grows downwards, a positive angle turns clockwise.
std::pair<CGPoint, CGPoint> pairAround(CGPoint centre, double distance, double angle) {
    const double dx = std::cos(angle) * distance / 2, dy = std::sin(angle) * distance / 2;
    return {{centre.x - dx, centre.y - dy}, {centre.x + dx, centre.y + dy}};
}

// A number field within [-limit, limit]; `fallback` when absent.
std::optional<double> number(const json& event, const char* name, double fallback, double limit) {
    // An absent field is fine and gives the fallback; an empty result means that the field is
    // there but unusable, which the caller must refuse.
    auto found = event.find(name);
    if (found == event.end()) return fallback;
    if (!found->is_number() || !std::isfinite(found->get<double>()) || std::fabs(found->get<double>()) > limit) {
        return std::nullopt;
    }
    return found->get<double>();
}

json pointJson(CGPoint point) { return {{"x", point.x}, {"y", point.y}}; }

}  // namespace

void PreviewImagePage::releaseTouches() {
    Held& touches = held();
    // Cancelled, not ended, so the recognisers do not take it for fingers lifting. Calling this
    // with nothing held does no harm.
    if (touches.sequence && touches.sequence->isActive()) touches.sequence->cancel();
    touches = Held();
}

EventResult PreviewImagePage::apply(UINavigationController& navigation, const json& event) {
    auto page = shownPage(navigation);
    auto view = page ? page->interactiveView() : nullptr;
    Held& touches = held();
    // Touches on a view that is no longer shown are taken away first.
    if (touches.sequence && touches.view.lock() != view) releaseTouches();
    if (!view) return EventResult::refused("no image page is shown");
    const std::string phase = event.value("phase", std::string());
    if (phase == "begin") {
        // The old gesture goes first, so it is cancelled even when the new one is then refused for
        // its finger count.
        releaseTouches();
        const int fingers = event.value("fingers", 1);
        if (fingers != 1 && fingers != 2) return EventResult::refused("an image gesture has 1 or 2 fingers");
        const CGRect bounds = view->bounds();
        const CGPoint centre{bounds.midX(), bounds.midY()};
        std::vector<CGPoint> points{centre};
        if (fingers == 2) {
            // The same distance and angle that a move with scale 1 and rotation 0 gives, so such a
            // move leaves the fingers where they came down.
            const auto [first, second] = pairAround(centre, kFingerDistance, 0);
            points = {first, second};
        }
        auto sequence = UITouchSequence::begin(view, points);
        if (!sequence) return EventResult::refused("the picture does not take touches");
        // Stored only once the sequence exists: after a refused begin nothing is held, and a
        // following move is refused as well.
        touches = Held{sequence, view, fingers, centre};
        return EventResult::done();
    }
    if (!touches.sequence || !touches.sequence->isActive()) {
        return EventResult::refused("no image gesture has begun (send phase \"begin\" first)");
    }
    if (phase == "move") {
        // The values are totals since begin, not steps. A field left out falls back to no change
        // from the start, so a move without "scale" after one with scale 2 brings the fingers back
        // to their first distance.
        auto x = number(event, "x", 0, kMaximumTranslation), y = number(event, "y", 0, kMaximumTranslation);
        auto scale = number(event, "scale", 1, kMaximumScale), rotation = number(event, "rotation", 0, 1000);
        // number limits only the magnitude, so -2 gets through it as a scale; zero and negative
        // scales are caught here.
        if (!x || !y || !scale || !rotation || *scale <= 0) {
            return EventResult::refused("an image gesture's x, y, scale and rotation are finite numbers, scale above 0");
        }
        if (touches.fingers == 1) {
            touches.sequence->moveTo({{touches.centre.x + *x, touches.centre.y + *y}});
        } else {
            const CGPoint middle{touches.centre.x + *x, touches.centre.y + *y};
            // Scale 1.5 puts the fingers 180 points apart, around a middle that has itself moved
            // by (x, y), so one event can pan, pinch and turn at once.
            const auto [first, second] = pairAround(middle, kFingerDistance * *scale, *rotation);
            touches.sequence->moveTo({first, second});
        }
        return EventResult::done();
    }
    if (phase == "end" || phase == "cancel") {
        // The hold is emptied before the sequence finishes, so whatever runs during end or cancel
        // already finds no touches held. The local copy keeps the sequence alive for that call.
        auto sequence = touches.sequence;
        touches = Held();
        if (phase == "end") sequence->end();
        else sequence->cancel();
        return EventResult::done();
    }
    // Reached only while a gesture is active; an unknown phase without one gets the "no image
    // gesture has begun" answer instead.
    return EventResult::refused("an image gesture's phase is begin, move, end or cancel");
}

json PreviewImagePage::describe(UINavigationController& navigation, PreviewImages& images) {
    auto page = shownPage(navigation);
    auto view = page ? page->interactiveView() : nullptr;
    if (!view) return nullptr;
    json out;
    out["class"] = page->className();
    // An empty id means that there is no picture to fetch, and becomes null in the JSON.
    const std::string id = images.idFor(view->image());
    out["image"] = id.empty() ? json(nullptr) : json(id);
    out["path"] = page->path() ? json(*page->path()) : json(nullptr);
    // A page without a path has nothing to judge the kind by and counts as still.
    const auto kind = page->path() ? OvPImageCellMedia::kindOfPath(*page->path()) : OvPImageCellMedia::Kind::Still;
    out["kind"] = kind == OvPImageCellMedia::Kind::Animated ? "animated" : kind == OvPImageCellMedia::Kind::Video ? "video" : "still";
    auto pageView = page->viewIfLoaded();
    const CGRect area = pageView ? pageView->bounds() : CGRect{};
    out["page"] = {{"width", area.width()}, {"height", area.height()}};
    const CGRect bounds = view->bounds();
    out["size"] = {{"width", bounds.width()}, {"height", bounds.height()}};
    out["center"] = pointJson(view->center());
    auto superview = view->superview();
    // The resting place is read from the superview on each call, so it follows a change of layout;
    // without a superview it is null.
    out["rest"] = superview ? pointJson(superview->center()) : json(nullptr);
    const CGAffineTransform transform = view->transform();
    out["transform"] = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
    // Until the first gesture the view stands where its page placed it; it is at rest whenever
    // no finger holds it and it is not transformed.
    const bool touching = held().sequence != nullptr && held().view.lock() == view;
    out["atRest"] = transform.isIdentity() && !touching;
    out["touching"] = touching;
    out["springSeconds"] = OvPInteractiveImageView::kResetDuration;
    return out;
}

}  // namespace ovp::preview
