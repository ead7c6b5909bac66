/*
 * Builds a map node from a TMX description. Both init methods have TMXReader fill a local
 * TiledMapInfo and pass it to build, which sizes the node, adds a child for each tile layer and
 * copies the properties and object groups into containers the map owns. That description is gone
 * once init returns, so what the lookups need later has to be stored by build.
 */
#include "engine/tilemap/TiledMap.h"

#include "engine/base/String.h"
#include "engine/tilemap/TMXReader.h"

namespace engine {

TiledMap::TiledMap() : m_pProperties(new Dictionary()), m_pObjectGroups(new Array()) {}

TiledMap::~TiledMap() {
    m_pProperties->release();
    m_pObjectGroups->release();
}

TiledMap* TiledMap::create(const std::string& tmxFile) {
    auto* map = new TiledMap();
    // The map has not been autoreleased yet, so on failure a plain delete is the one thing that
    // frees it.
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TiledMap::initWithTMXFile(const std::string& tmxFile) {
    TiledMapInfo info;
    if (!TMXReader::parseFile(tmxFile, info)) return false;
    m_fileName = tmxFile;
    return build(info);
}

bool TiledMap::initWithXML(const std::string& text, const std::string& resourceDir) {
    TiledMapInfo info;
    if (!TMXReader::parseText(text, resourceDir, info)) return false;
    return build(info);
}

bool TiledMap::build(const TiledMapInfo& info) {
    if (!Node::init()) return false;
    m_mapSize = info.mapSize;
    m_tileSize = info.tileSize;
    // A map of 40 x 30 tiles of 32 x 32 pixels gets a content size of 1280 x 960. A later
    // setTileSize does not recompute it.
    setContentSize(Size(m_mapSize.width * m_tileSize.width, m_mapSize.height * m_tileSize.height));
    for (const auto& [key, value] : info.properties)
        m_pProperties->setObject(String::create(value), key);
    int index = 0;
    for (const TiledLayerInfo& layer : info.layers) {
        addChild(TiledLayer::create(layer, info), index, index);
        ++index;
    }
    for (const TiledObjectGroupInfo& group : info.objectGroups)
        m_pObjectGroups->addObject(TiledObjectGroup::create(group));
    return true;
}

const String* TiledMap::propertyNamed(const std::string& name) const {
    // The cast also yields null when the key holds something other than a String, which callers
    // can store through getProperties.
    return dynamic_cast<const String*>(m_pProperties->objectForKey(name));
}

TiledObjectGroup* TiledMap::objectGroupNamed(const std::string& name) const {
    for (unsigned i = 0; i < m_pObjectGroups->count(); ++i) {
        // The unchecked cast relies on build adding nothing but object groups; code that changes
        // the array through getObjectGroups must keep to that.
        auto* group = static_cast<TiledObjectGroup*>(m_pObjectGroups->objectAtIndex(i));
        if (group->getGroupName() == name) return group;
    }
    return nullptr;
}

TiledLayer* TiledMap::layerNamed(const std::string& name) const {
    // Children that are not tile layers are skipped, and the first layer with the name wins.
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TiledLayer*>(child); layer && layer->getLayerName() == name)
            return layer;
    return nullptr;
}

void TiledMap::onEnter() {
    Node::onEnter();
}

void TiledMap::draw() {}

} // namespace engine
