#pragma once

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/tilemap/TiledMapInfo.h"

#include <string>

namespace engine {

// An object group of a tiled map: its name, offset, properties and its
// objects, each a Dictionary of String values ("name", "type", "x", "y",
// "width", "height", then the object's properties) in map pixels with the
// map's lower-left origin. A property named like an attribute does not
// replace it; every property is also kept in the Dictionary under
// "properties".
class TiledObjectGroup : public Object {
public:
    static constexpr const char* kPropertiesKey = "properties";

    TiledObjectGroup();
    ~TiledObjectGroup() override;

    static TiledObjectGroup* create(const TiledObjectGroupInfo& info);

    const std::string& getGroupName() const { return m_groupName; }
    const Point& getPositionOffset() const { return m_offset; }
    Dictionary* getProperties() const { return m_pProperties; }
    // The property's text, or null.
    const String* propertyNamed(const std::string& name) const;
    Array* getObjects() const { return m_pObjects; }
    // The first object named so, or null.
    Dictionary* objectNamed(const std::string& name) const;

private:
    std::string m_groupName;
    Point m_offset;
    Dictionary* m_pProperties;
    Array* m_pObjects;
};

// A Dictionary of String values from named texts.
Dictionary* createTiledDictionary(const TiledProperties& values);

} // namespace engine
