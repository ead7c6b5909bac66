#pragma once

#include "MotionTestSupport.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"

#include <string>

namespace engine::test {

// A battle whose map the battle field loaded ("fixtures/unit_map.tmx", 30 x
// 8 tiles of 100 x 50 pixels), so that the player's side (+1) is known and
// the field can create units.
class FieldBattleTest : public MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        m_pField = new lua_RVBattleField();
        ASSERT_TRUE(m_pField->loadMap(
            std::string(VEK2_SOURCE_DIR) + "/tests/battle/units/fixtures/unit_map.tmx", nullptr));
        m_pMap->release();
        m_pMap = m_pField->getMap();
        m_pMap->retain();
    }
    void TearDown() override {
        endFrame();
        m_pMap->removeAllChildrenWithCleanup(true);
        endFrame();
        m_pField->release();
        MotionBattleTest::TearDown();
    }
    // Out of the battle: off the map and out of every query.
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }

    lua_RVBattleField* m_pField = nullptr;
};

} // namespace engine::test
