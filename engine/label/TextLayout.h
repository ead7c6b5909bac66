#pragma once

#include "engine/base/Geometry.h"
#include "engine/label/TextAlignment.h"

#include <string>
#include <vector>

namespace engine {

// How one letter sits on its line, in points: the glyph box and where it
// starts from the pen (offsetY counts down from the line's top), and how
// far the pen moves. An invalid letter (unknown to the font) is skipped.
struct LetterMetrics {
    bool valid = false;
    float width = 0, height = 0;
    float offsetX = 0, offsetY = 0;
    float xAdvance = 0;
};

struct TextLayoutSettings {
    // Lines wrap at this width; 0 or less: no wrapping.
    float maxWidth = 0;
    // The box height; taller than the text, the text is placed in it by
    // the vertical alignment. 0 or less: the text's own height.
    float boxHeight = 0;
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    float lineHeight = 0;
    // Wrap between any two letters, not only at spaces.
    bool breakWithoutSpace = false;
};

// A letter's glyph box placed in the label: (x, y) is its bottom-left
// corner, the label's origin its bottom-left corner.
struct PlacedLetter {
    size_t index = 0;
    float x = 0, y = 0;
    unsigned line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedLetter> letters;
    Size contentSize;
    unsigned lineCount = 0;
};

// Lays text out in lines: line feeds break lines; with a width, lines wrap
// at the last space, before or after a CJK character, or between any
// letters (breakWithoutSpace, or a word longer than the width); spaces at
// a wrap are dropped. metrics[i] and kerning[i] (added before letter i;
// may be empty) go with text[i].
TextLayoutResult layoutText(const std::u32string& text, const std::vector<LetterMetrics>& metrics,
                            const std::vector<float>& kerning, const TextLayoutSettings& settings);
void layoutText(const std::u32string& text, const std::vector<LetterMetrics>& metrics,
                const std::vector<float>& kerning, const TextLayoutSettings& settings, TextLayoutResult& out);

// Ideographs, kana, hangul and full-width forms: a line may break before
// and after each of them.
bool isCJKCharacter(char32_t c);

} // namespace engine
