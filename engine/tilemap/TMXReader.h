#pragma once

#include "engine/tilemap/TiledMapInfo.h"

#include <string>

namespace engine {

// Reads TMX maps as the Tiled editor writes them (orthogonal maps; see
// FORMAT.md). Files are read through FileUtils; tile set files and pictures
// are found relative to the file that names them. Failures are logged and
// answered with false.
class TMXReader {
public:
    // Maps larger than this many tiles per layer are refused.
    static constexpr std::size_t kMaxTiles = 4096u * 4096u;

    static bool parseFile(const std::string& path, TiledMapInfo& info);
    // The map in text; resourceDir ends with '/' or is empty.
    static bool parseText(const std::string& text, const std::string& resourceDir, TiledMapInfo& info);
};

} // namespace engine
