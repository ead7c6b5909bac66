#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TiledLayer.h"
#include "engine/tilemap/TiledMapInfo.h"
#include "engine/tilemap/TiledObjectGroup.h"

#include <string>

namespace engine {

// An orthogonal tiled map read from a TMX file: its tile layers are
// children (z order and tag = their index in the file), its object groups
// and properties are kept for lookups. The node's origin is the map's
// lower-left corner; its content size is map size times tile size.
class TiledMap : public Node {
public:
    TiledMap();
    ~TiledMap() override;

    // Null when the file cannot be read.
    static TiledMap* create(const std::string& tmxFile);
    virtual bool initWithTMXFile(const std::string& tmxFile);
    // From TMX text; resourceDir (ending with '/') is where tile sets and
    // pictures are found.
    virtual bool initWithXML(const std::string& text, const std::string& resourceDir);

    const Size& getMapSize() const { return m_mapSize; }
    const Size& getTileSize() const { return m_tileSize; }
    virtual void setTileSize(const Size& size) { m_tileSize = size; }
    const std::string& getFileName() const { return m_fileName; }

    Dictionary* getProperties() const { return m_pProperties; }
    const String* propertyNamed(const std::string& name) const;
    Array* getObjectGroups() const { return m_pObjectGroups; }
    // Null when the map has no group of that name.
    TiledObjectGroup* objectGroupNamed(const std::string& name) const;
    // Null when the map has no tile layer of that name.
    TiledLayer* layerNamed(const std::string& name) const;

    void onEnter() override;
    void draw() override;

private:
    bool build(const TiledMapInfo& info);

    std::string m_fileName;
    Size m_mapSize;
    Size m_tileSize;
    Dictionary* m_pProperties;
    Array* m_pObjectGroups;
};

} // namespace engine
