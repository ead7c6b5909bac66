#pragma once

#include "engine/base/Color.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TiledMapInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
class TextureAtlas;

// One tile layer of a tiled map, drawn as textured quads: one atlas per
// tile set the layer uses, built on its first draw. Tile coordinates are
// (column, row) with row 0 at the map's top, as in the file; the node's
// own space has its origin at the map's lower left.
class TiledLayer : public Node {
public:
    TiledLayer();
    ~TiledLayer() override;

    static TiledLayer* create(const TiledLayerInfo& layer, const TiledMapInfo& map);

    const std::string& getLayerName() const { return m_info.name; }
    const Size& getLayerSize() const { return m_info.layerSize; }
    const Size& getMapTileSize() const { return m_mapTileSize; }
    Dictionary* getProperties() const { return m_pProperties; }
    const String* propertyNamed(const std::string& name) const;
    float getLayerOpacity() const { return m_info.opacity; }

    // The id at the tile with its flip flags cleared; 0 for an empty tile
    // or a coordinate outside the layer.
    uint32_t tileGIDAt(const Point& tileCoordinate) const;
    // The id with its flip flags.
    uint32_t tileGIDAtWithFlags(const Point& tileCoordinate) const;
    // Lower-left corner of the tile in the node's space.
    Point positionAt(const Point& tileCoordinate) const;
    // Number of quads the layer draws (non-empty tiles with a tile set).
    std::size_t drawnTileCount() const;

    void draw() override;

private:
    struct Batch {
        const TiledTilesetInfo* tileset = nullptr;
        TextureAtlas* atlas = nullptr; // retained
    };
    bool indexOf(const Point& tileCoordinate, std::size_t& index) const;
    void logUnknownTiles() const;
    void buildBatches();
    V3F_C4B_T2F_Quad quadFor(std::size_t index, uint32_t gid, const TiledTilesetInfo& set,
                             const Texture2D& texture) const;

    TiledLayerInfo m_info;
    std::vector<TiledTilesetInfo> m_tilesets;
    Size m_mapTileSize;
    Dictionary* m_pProperties;
    std::vector<Batch> m_batches;
    bool m_bBuilt = false;
};

} // namespace engine
