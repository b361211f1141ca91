// PreviewPeekPages: the library's five preview pages (help text, web page, colour, gradient,
// picture) as the screen JSON draws them, since they hold no table: kind "preview" with
// "page" one of "description", "browser", "colour", "gradient", "image" and what that page
// shows (its text and colours, its address, its colour and figures, its colours top to
// bottom, its picture by id and whether it moves: "animated"). They show in a peek's card, and
// as a page once opened.
//
// Main thread only.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace ovp {
class UIViewController;
}  // namespace ovp

namespace ovp::preview {

class PreviewImages;

class PreviewPeekPages {
public:
    static bool draws(const UIViewController* controller);
    // What the page shows; null for a controller that is none of the five.
    static nlohmann::json describe(const std::shared_ptr<UIViewController>& controller, PreviewImages& images);
};

}  // namespace ovp::preview
