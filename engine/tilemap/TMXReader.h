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
    // Layers larger than this many tiles are refused, and so are maps whose
    // layers hold more than this many tiles in all (64 MB of tile ids).
    static constexpr std::size_t kMaxTiles = 4096u * 4096u;
    static constexpr std::size_t kMaxMapTiles = 4096u * 4096u;

    static bool parseFile(const std::string& path, TiledMapInfo& info);
    // The map in text; resourceDir ends with '/' or is empty.
    static bool parseText(const std::string& text, const std::string& resourceDir, TiledMapInfo& info);

private:
    static bool parseDocument(const std::string& text, const std::string& resourceDir, TiledMapInfo& info);
};

} // namespace engine
