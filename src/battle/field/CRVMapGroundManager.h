#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRVMapGround;
class CRVTMXTiledMap;

// The ground areas of the battle map, in load order.
class CRVMapGroundManager {
public:
    CRVMapGroundManager();
    virtual ~CRVMapGroundManager();

    // Reads the objects of the map's "GroundLayer" group. An object's
    // "name" is its class: only "CRVMapGround", "CRVMapWater" and
    // "CRVMapLava" make areas; other names are logged and skipped.
    void load(CRVTMXTiledMap* map);
    void clear();
    // The first area holding the cell, or null.
    CRVMapGround* getGround(int column, int row) const;
    // That area's ground type, or 0.
    int32_t getGroundType(int column, int row) const;
    std::size_t count() const { return m_grounds.size(); }

    // A ground record of one of the three ground classes; null for any
    // other name.
    static CRVMapGround* createGround(const std::string& className);

private:
    std::vector<std::unique_ptr<CRVMapGround>> m_grounds;
};
