#pragma once

#include "UnitsArmatureFixture.h"

#include "src/battle/units/lua_CRVSpriteAI.h"

#include <box2d/b2_collision.h>

#include <string>
#include <vector>

class CRVTMXTiledMap;

namespace engine::test {

// A battle map of 30 x 8 tiles of 100 x 50 pixels ("fixtures/unit_map.tmx"),
// the units' services and classes installed, and units of the armature
// "unit" (one 40 x 80 collision box standing on the unit's position)
// placed on it by hand.
class UnitsBattleTest : public UnitsArmatureTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Configuration set 0 besides the units' armature items.
    void loadUnits(const std::string& json);
    // A unit of the configuration copied from its template, put on the map
    // at (x, y) map pixels, born and active, of the side.
    lua_CRVSpriteAI* place(const std::string& name, float x, float y, int side);
    // The same, built into a new T (a unit class that stands in for what a
    // test needs).
    template <class T> T* placeAs(const std::string& name, float x, float y, int side) {
        auto* unit = new T();
        unit->Lua_ArmSprite::init();
        unit->autorelease();
        return placeInto(unit, name, x, y, side) ? unit : nullptr;
    }
    // The units of the proxies a raw walk of the map's tree meets with the
    // box, in the order met.
    std::vector<lua_CRVSpriteAI*> metByTheTree(const b2AABB& box) const;
    // The autoreleased objects of the frame go.
    static void endFrame();
    // into null: a copy made by the template.
    lua_CRVSpriteAI* placeInto(lua_CRVSpriteAI* into, const std::string& name, float x, float y, int side);

    CRVTMXTiledMap* m_pMap = nullptr;
};

} // namespace engine::test
