#pragma once

#include "engine/label/TTFConfig.h"

#include <string>

namespace engine {

class FontAtlas;

// The font atlases by font file, size and outline width. Labels retain the
// atlas they draw with and give it back (releaseFontAtlas); an atlas nothing
// else holds leaves the cache then.
class FontAtlasCache {
public:
    // The cached atlas, or a new one (null when the font does not open).
    static FontAtlas* getFontAtlasTTF(const TTFConfig& config);
    static FontAtlas* getFontAtlas(const std::string& fontPath, float size, float outline);
    // The label's release of an atlas from this cache.
    static void releaseFontAtlas(FontAtlas* atlas);
    // (added by the system) Uploads the glyphs added to every atlas since
    // the last frame; runs first in every drawScene. Also starts the frame
    // for the labels that draw their sibling runs together.
    static void updataDirtyAtlas();
    // Makes the director run updataDirtyAtlas first in every draw.
    static void hookDirector();
    static size_t count();
    static void purgeCachedData();
};

} // namespace engine
