#pragma once

#include <string>

namespace engine::test {

// The test bitmap font, written into dir by the font fixture writer:
// "digits.fnt" (+ "digits.png"), line height 12, base 10; glyphs '0' to
// '9' and '+' 5x7 pixels (advance 6), 'W' 7x7 (advance 8), a space
// (advance 3) and U+4E00 (一, 7x1); kerning '1' '1' -1. Answers the .fnt path.
std::string writeDigitsFont(const std::string& dir);

// A character map "cells.png" in dir: 4 columns x 2 rows of 8x8 cells,
// cell k a solid colour (red, green, blue, yellow, cyan, magenta, white,
// grey). Answers the path.
std::string writeCellMap(const std::string& dir);

// The default TTF of the label area (DejaVu Sans).
std::string testTtf();

} // namespace engine::test
