// TextMeasurement: the size estimates labels, buttons and text views report for their
// text (sizeThatFits:, sizeToFit, automatic row heights). Nothing is drawn here, so a glyph's
// advance is a fixed share of the point size unless a host installs real metrics (a font
// file's advances) with setAdvanceFunction; lines wrap at word boundaries within the width.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/ui/drawing/Geometry.h"

namespace ovp {

class NSAttributedString;
class UIFont;

class TextMeasurement {
public:
    using AdvanceFunction = std::function<CGFloat(char32_t codePoint, const UIFont& font)>;

    // The advance of one code point; the default gives 0.5 of the point size (0.55 for bold
    // faces, 0.28 for a space).
    static CGFloat advance(char32_t codePoint, const UIFont& font);
    // Installs real metrics; an empty function goes back to the default.
    static void setAdvanceFunction(AdvanceFunction function);

    // The size of the text in the font, wrapped within maxWidth (0 or less: no wrapping) and
    // cut to numberOfLines lines (0: no limit). Widths and heights are rounded up to whole
    // points as the platform's text sizes are; empty text has zero size.
    static CGSize sizeOfText(std::string_view text, const UIFont& font, CGFloat maxWidth, int64_t numberOfLines);
    // The same for attributed text: each run in its own font (NSFontAttributeName, else the
    // given font), lines as tall as their tallest font, plus the paragraph style's line
    // spacing between lines.
    static CGSize sizeOfAttributedText(const NSAttributedString& text, const UIFont& defaultFont, CGFloat maxWidth,
                                       int64_t numberOfLines);
};

}  // namespace ovp
