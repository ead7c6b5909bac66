#pragma once

namespace engine {

// Alignments as scripts number them.
enum class TextHAlignment : int { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment : int { Top = 0, Center = 1, Bottom = 2 };

// A number from a script as an alignment (out-of-range values clamp).
inline TextHAlignment hAlignmentFromInt(int value) {
    return value <= 0 ? TextHAlignment::Left : value == 1 ? TextHAlignment::Center : TextHAlignment::Right;
}
inline TextVAlignment vAlignmentFromInt(int value) {
    return value <= 0 ? TextVAlignment::Top : value == 1 ? TextVAlignment::Center : TextVAlignment::Bottom;
}

} // namespace engine
