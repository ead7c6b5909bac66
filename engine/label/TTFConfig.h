#pragma once

#include <string>

namespace engine {

// A TrueType font as a label uses it: the file, the size in points, the
// outline width in pixels (0: none) and the distance-field switch (kept,
// drawn as plain glyphs).
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    int outlineSize = 0;
    bool distanceFieldEnabled = false;

    TTFConfig() = default;
    TTFConfig(std::string path, float size = 12, int outline = 0, bool distanceField = false)
        : fontFilePath(std::move(path)), fontSize(size), outlineSize(outline),
          distanceFieldEnabled(distanceField) {}
};

} // namespace engine
