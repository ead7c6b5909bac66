// Units the battle field creates on its map for groups, plots, heroes and
// scripts: from the unit pool, placed, sided, scaled, counted on the map,
// switched on when asked and dressed from the server item's data; at once
// or after a delay of battle time.
#include "src/battle/field/lua_RVBattleField.h"

#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/CreateSpriteCallback.h"
#include "src/battle/field/lua_CRVAppearanceManager.h"
#include "src/battle/field/lua_CRVGearManager.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace {

constexpr int kLevelSet = 5;
// Delays up to and including this many seconds count as none.
constexpr float kLeastDelay = 0.01f;

// The equipment and appearance level of the server item's data.
void dress(CRVMapUnit* unit, const std::string& dataName) {
    CRVSpriteConfig* level = CRVSpriteConfigManager::share()->getSpriteConfig(kLevelSet);
    CRVSpriteConfigItem* item = level ? level->find(dataName) : nullptr;
    CRVGearUnit* gear = unit->getGearUnit();
    // A unit without a level item or without gear stays undressed, which is not treated as an
    // error.
    if (!item || !gear) return;
    const std::vector<std::string> equipment = item->getListString("Equipment", 1, {});
    lua_CRVAppearanceManager::share()->setLevelAppearance(gear, item->getInt("Level", 1, 1));
    lua_CRVGearManager::share()->setGears(gear, equipment);
}

} // namespace

// The other creation methods all end here, at once or when a delayed action runs. Without a map no
// unit is taken from the pool; that case and a pool that yields no unit both fail the check and
// give null, so callers must expect null.
engine::Node* lua_RVBattleField::createSpriteByDirection(const engine::Point& point, const std::string& name,
                                                         const std::string& dataName, int side, int level,
                                                         bool active) {
    CRVMapUnit* unit =
        m_pMap ? CRVBattleUnitServices::shared()->getSprite(name, dataName, level, active) : nullptr;
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    if (!node) {
        ENGINE_ASSERT(false, ("create sprite error : " + name).c_str());
        return nullptr;
    }
    node->setPosition(point);
    unit->setUnitSide(side);
    // Multiplies the scale the node already has instead of replacing it, so its own size and sign
    // survive: -1 with a role scale of 0.8 gives -0.8.
    node->setScaleX(node->getScaleX() * m_fRoleScale);
    node->setScaleY(node->getScaleY() * m_fRoleScale);
    // The unit joins the map before it is switched on, so it is already placed, sided and counted
    // when it becomes active.
    m_pMap->addToMap(unit);
    if (active) unit->setUnitActive(true);
    // An empty data name means there is no server item to dress from, as with units created by the
    // script's createSprite.
    if (!dataName.empty()) dress(unit, dataName);
    return node;
}

engine::Node* lua_RVBattleField::createSprite(const engine::Point& point, const std::string& name,
                                              const std::string& dataName, int level, bool active) {
    // Units made this way stand on the player's side.
    return createSpriteByDirection(point, name, dataName, m_nPlayerSide, level, active);
}

engine::Node* lua_RVBattleField::createReverseSprite(const engine::Point& point, const std::string& name,
                                                     const std::string& dataName, int level, bool active) {
    // The opposite side is the player's with its sign changed: 1 becomes -1, and the reverse.
    return createSpriteByDirection(point, name, dataName, -m_nPlayerSide, level, active);
}

engine::Node* lua_RVBattleField::createSprite(float column, float row, const std::string& name,
                                              const std::string& dataName, int level, bool active) {
    // A cell cannot be turned into a point without the map. The call still goes on, so that the
    // failure is reported by the one check in createSpriteByDirection.
    if (!m_pMap)
        return createSpriteByDirection(engine::Point(), name, dataName, m_nPlayerSide, level, active);
    return createSprite(m_pMap->getCellPosition(engine::Point(column, row)), name, dataName, level, active);
}

engine::Node* lua_RVBattleField::createReverseSprite(float column, float row, const std::string& name,
                                                     const std::string& dataName, int level, bool active) {
    // Same path to the failed check as in createSprite, with the side reversed.
    if (!m_pMap)
        return createSpriteByDirection(engine::Point(), name, dataName, -m_nPlayerSide, level, active);
    return createReverseSprite(m_pMap->getCellPosition(engine::Point(column, row)), name, dataName, level,
                               active);
}

// A map action: it runs in battle time, pauses with the map and goes with
// the map's actions when the battle is cleared.
void lua_RVBattleField::createSprite(const std::string& name, float column, float row, float delay,
                                     int level) {
    // The map runs the action, so a delay needs one; without a map the call falls through to the
    // immediate creation and its failed check. A delay of 0.5 waits, while 0.01 creates the unit
    // now.
    if (delay > kLeastDelay && m_pMap) {
        engine::Action* sequence = engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(delay),
            CreateSpriteCallback::create(column, row, name, level, nullptr, nullptr));
        // The tag marks this action among the others on the map, so pending creations can be told
        // apart.
        sequence->setTag(kDelayedCreationTag);
        m_pMap->runAction(sequence);
        engine::log("add createSprite callback");
        return;
    }
    // The empty data name leaves the unit undressed, and it is switched on at once.
    createSprite(column, row, name, "", level, true);
}
