#pragma once
// Measuring and drawing text with TTF fonts. Fonts are cached by file and size.

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Image.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontFile; // asset name
    float fontSize = 12;
};

// Size of the text block; lines break at '\n' and, when maxWidth > 0, between words.
Size measureText(const TextStyle& style, const std::string& text, float maxWidth = 0);
float lineHeight(const TextStyle& style);

// White text (premultiplied alpha) in a box of `area` design units drawn at `scale` pixels per unit.
// An area of 0 on a side uses the measured size on that side. `raise` lifts the text block that many units
// above where its vertical alignment puts it.
Image rasterizeText(const TextStyle& style, const std::string& text, const Size& area, TextHAlignment h,
                    TextVAlignment v, float scale = 1, float raise = 0);

// How high the ink of one line of text reaches above the bottom of its line, in units: its lowest and its
// highest point (a line of digits has no descenders, so its ink starts at the baseline). Zero without a
// font.
struct InkExtent {
    float bottom = 0, top = 0;
};
InkExtent measureInk(const TextStyle& style, const std::string& text);

// Closes every cached font (before TTF_Quit).
void releaseFonts();

} // namespace eng
