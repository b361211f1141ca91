// TextMeasurement: line breaking over per-code-point advances.
#include "platform/ui/text/TextMeasurement.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/plist/UnicodeText.h"
#include "platform/ui/text/NSAttributedString.h"
#include "platform/ui/text/NSParagraphStyle.h"
#include "platform/ui/text/TextAttributes.h"
#include "platform/ui/text/UIFont.h"

namespace ovp {

namespace {

// Estimates the size of text in two steps: the text becomes a flat list of glyphs, each with its
// advance and line height, then measure breaks that list into lines and adds up the box. Plain and
// attributed text differ in how the list is filled and share the wrapping rules. An installed
// advance function applies to the whole process and is guarded by the mutex.
std::mutex gAdvanceMutex;
TextMeasurement::AdvanceFunction gAdvance;

// One code point with the font it is set in.
struct Glyph {
    char32_t codePoint;
    CGFloat advance;
    CGFloat lineHeight;
};

// Glyphs of all runs go into one list, so a word that changes font midway is still placed as one
// word.
struct Layout {
    std::vector<Glyph> glyphs;
    CGFloat lineSpacing = 0;
    CGFloat defaultLineHeight = 0;
};

void appendGlyphs(std::string_view text, const UIFont& font, Layout& layout) {
    size_t position = 0;
    while (position < text.size()) {
        std::optional<char32_t> codePoint = UnicodeText::nextCodePoint(text, position);
        if (!codePoint) {
            ++position;  // a malformed byte counts as one replacement character
            codePoint = U'\uFFFD';
        }
        layout.glyphs.push_back({*codePoint, TextMeasurement::advance(*codePoint, font), font.lineHeight()});
    }
}

// At 10 points with the default advances, "ab cd" is two words of 10 with a space of 2.8. A
// maxWidth of 23 holds all 22.8 on one line; 22 does not, so the result is two lines, 10 wide.
CGSize measure(const Layout& layout, CGFloat maxWidth, int64_t numberOfLines) {
    if (layout.glyphs.empty()) return {};
    const bool wraps = maxWidth > 0;
    struct Line {
        CGFloat width = 0;
        CGFloat height = 0;
    };
    std::vector<Line> lines(1);
    CGFloat wordWidth = 0;        // the word being set, not yet placed
    CGFloat wordHeight = 0;
    CGFloat pendingSpace = 0;     // spaces between the line's last word and this one
    auto placeWord = [&] {
        Line& line = lines.back();
        // A line without width takes the word even if it is too wide, so no empty line is left
        // above it. On a break the pending spaces are dropped.
        if (wraps && line.width > 0 && line.width + pendingSpace + wordWidth > maxWidth) {
            lines.push_back({wordWidth, wordHeight});
        } else {
            line.width += pendingSpace + wordWidth;
            line.height = std::max(line.height, wordHeight);
        }
        wordWidth = 0;
        wordHeight = 0;
        pendingSpace = 0;
    };
    for (const Glyph& glyph : layout.glyphs) {
        if (glyph.codePoint == U'\n') {
            placeWord();
            lines.back().height = std::max(lines.back().height, glyph.lineHeight);
            // The new line starts with the newline's own height, so a blank line or a final
            // newline still adds height.
            lines.push_back({0, glyph.lineHeight});
            continue;
        }
        if (glyph.codePoint == U' ' || glyph.codePoint == U'\t') {
            // Without this check a second space would place an empty word and move the first space
            // into the line's width.
            if (wordWidth > 0) placeWord();
            pendingSpace += glyph.advance;
            lines.back().height = std::max(lines.back().height, glyph.lineHeight);
            continue;
        }
        // A word longer than the width breaks where it overflows.
        if (wraps && wordWidth + glyph.advance > maxWidth && wordWidth > 0) placeWord();
        // The glyph that overflowed starts the next piece: at width 20 and 8 a letter, five
        // letters make pieces of 16, 16 and 8, each on its own line.
        wordWidth += glyph.advance;
        wordHeight = std::max(wordHeight, glyph.lineHeight);
    }
    // Spaces at the very end stay pending and add no width.
    if (wordWidth > 0) placeWord();
    if (numberOfLines > 0 && static_cast<int64_t>(lines.size()) > numberOfLines) {
        lines.resize(static_cast<size_t>(numberOfLines));
    }
    CGFloat width = 0;
    CGFloat height = 0;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
        height += line.height > 0 ? line.height : layout.defaultLineHeight;
    }
    height += layout.lineSpacing * static_cast<CGFloat>(lines.size() - 1);
    // A single glyph wider than maxWidth still gets a line, so the width is capped here, before
    // rounding up.
    if (wraps) width = std::min(width, maxWidth);
    return {std::ceil(width), std::ceil(height)};
}

}  // namespace

CGFloat TextMeasurement::advance(char32_t codePoint, const UIFont& font) {
    {
        std::lock_guard lock(gAdvanceMutex);
        // The function runs with the lock held, so it must not call advance or setAdvanceFunction
        // itself: the mutex is not recursive.
        if (gAdvance) return gAdvance(codePoint, font);
    }
    if (codePoint == U'\n') return 0;
    if (codePoint == U' ' || codePoint == U'\t') return font.pointSize() * 0.28;
    return font.pointSize() * (font.isBold() ? 0.55 : 0.5);
}

void TextMeasurement::setAdvanceFunction(AdvanceFunction function) {
    std::lock_guard lock(gAdvanceMutex);
    gAdvance = std::move(function);
}

CGSize TextMeasurement::sizeOfText(std::string_view text, const UIFont& font, CGFloat maxWidth, int64_t numberOfLines) {
    Layout layout;
    layout.defaultLineHeight = font.lineHeight();
    appendGlyphs(text, font, layout);
    return measure(layout, maxWidth, numberOfLines);
}

CGSize TextMeasurement::sizeOfAttributedText(const NSAttributedString& text, const UIFont& defaultFont,
                                             CGFloat maxWidth, int64_t numberOfLines) {
    Layout layout;
    layout.defaultLineHeight = defaultFont.lineHeight();
    for (const NSAttributedString::Run& run : text.runs()) {
        auto font = run.attributes.get(NSFontAttributeName).objectAs<UIFont>();
        appendGlyphs(text.substringWithRange(run.range), font ? *font : defaultFont, layout);
        if (auto style = run.attributes.get(NSParagraphStyleAttributeName).objectAs<NSParagraphStyle>()) {
            // The largest spacing of any run applies between all lines: runs with 2 and 6 over
            // three lines add 12.
            layout.lineSpacing = std::max(layout.lineSpacing, style->lineSpacing());
        }
    }
    return measure(layout, maxWidth, numberOfLines);
}

}  // namespace ovp
