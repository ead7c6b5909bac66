// Feeds arbitrary text to the TMX reader as a map file's contents, then
// builds the map's nodes from what it read, as the battle map does.
#include "engine/base/AutoreleasePool.h"
#include "engine/tilemap/TMXReader.h"
#include "engine/tilemap/TiledMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::ThreadAutoreleasePool pool;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::TiledMap map;
    if (!map.initWithXML(text, "")) return 0;
    for (engine::Node* child : map.getChildren())
        if (auto* layer = dynamic_cast<engine::TiledLayer*>(child)) layer->drawnTileCount();
    return 0;
}
