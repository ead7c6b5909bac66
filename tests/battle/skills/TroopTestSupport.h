#pragma once

#include "MotionTestSupport.h"

#include "src/battle/field/RVBattleRandom.h"

#include <string>

namespace engine::test {

// The troops' armature at 30 frames a second: one 40 x 80 box from
// (-20, 0), their attack and wake actions and three area bones ahead of the
// body (the armature faces -x; units facing right mirror it).
inline const char* const kTroopArmature = R"(
sprite body 20x40 #808080
armature troop 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
bone Area_1 - x=-70 display=box:40x40
bone Area_2 - x=-170 display=box:40x40
bone Area_3 - x=-270 display=box:40x40
movement Born frames=2
key body start=0 dur=2
movement Fight frames=10
key body start=0 dur=10
movement Fight2 frames=10
key body start=0 dur=10
movement Wake frames=12
key body start=0 dur=12
movement WakeLoop frames=9
key body start=0 dur=9
movement WakeEnd frames=6
key body start=0 dur=6
movement Flash frames=6
key body start=0 dur=6
)";

// A battle of troops on the units' map (tiles of 100 x 50 pixels).
class TroopBattleTest : public MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        writeResource(kTroopArmature, "troop");
    }
    template <class T> static T* attackOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<T*>(unit->getFightModule());
    }
    // Out of the map's queries (dead) and off the map.
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }
    // A unit facing its side at (x, y), standing on its ground line there.
    template <class T = lua_CRVSpriteAI>
    T* unitAt(const std::string& name, float x, int side, float y = 100) {
        T* unit = placeAs<T>(name, x, y, side);
        if (!unit) return nullptr;
        unit->turnDirection(side);
        unit->setGroundHeight(y);
        return unit;
    }
    // The unit's values from a server item (which may clear its ground line),
    // still standing where it stands.
    static void serve(lua_CRVSpriteAI* unit, const std::string& server) {
        const float ground = unit->getGroundHeight();
        unit->recoverFromServer(server);
        unit->setGroundHeight(ground);
    }
    static void seed(uint32_t value) { RVBattleRandom::shared()->setSeed(value); }
};

} // namespace engine::test
