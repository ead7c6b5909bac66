/*
 * Runs one side of the arena as a loafer whose captain corps enter together. The units start
 * hidden and come in by a fixed entry mode, while the camera of the player's side glides once to
 * the arena's middle. Losing the last captain ends the battle for the player's side, whereas an
 * emptied opposing side is taken off the field.
 */
#include "src/battle/army/lua_CRVDuelist.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/binding/Lunar.h"
#include "src/core/lua/LuaState.h"

#include "engine/actions/EaseSine.h"
#include "engine/actions/MoveTo.h"

namespace {

// The arena's middle the scripts mark with "g_MapMid", or null.
engine::Node* mapMiddle() {
    lua_State* L = g_pLuaState;
    if (!L) return nullptr;
    // A missing global, or one that is not a node, gives null through the cast. The pop leaves the
    // Lua stack as it was.
    lua_getglobal(L, "g_MapMid");
    auto* node = dynamic_cast<engine::Node*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    return node;
}

} // namespace

lua_CRVDuelist* lua_CRVDuelist::create(int side) {
    auto* duelist = new lua_CRVDuelist();
    duelist->setUp(side);
    duelist->autorelease();
    return duelist;
}

void lua_CRVDuelist::setUp(int side) {
    initLoafer(side, TeamOrder_Wait, Entering::Captains);
    CRVGangUp::setCameraFollow(true);
}

void lua_CRVDuelist::initUnit(CRVMapUnit* unit, int index) {
    // The army's version is called, not the loafer's, so the loafer's wake probability is not set;
    // the hiding therefore has to be asked for here.
    lua_CRVArmy::initUnit(unit, index);
    hideUnitInInit(unit);
}

void lua_CRVDuelist::unitEnter(CRVMapUnit* unit) {
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit))
        role->enterBattle(lua_CRVSpriteRole::Entry_Move0);
}

engine::Point lua_CRVDuelist::getArmyLength() {
    return engine::Point(armyValue("fArmyLength"), armyValue("fArmySpaceInArena"));
}

void lua_CRVDuelist::updateCamera() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (m_bCameraMoved || !getCameraFollow() || !field || getSide() != field->getPlayerSide()) return;
    CRVCamera* camera = CRVCamera::share();
    if (!camera) return;
    // A camera still following would work against the move started below.
    camera->StopFollow();
    engine::Node* middle = mapMiddle();
    CRVTMXTiledMap* map = field->getMap();
    if (middle && map && middle->getParent()) {
        // The marker's position is relative to its own parent, so it goes through world space into
        // the map's space. Only the x is used; the camera keeps its height.
        const engine::Point at =
            map->convertToNodeSpace(middle->getParent()->convertToWorldSpace(middle->getPosition()));
        camera->runAction(engine::EaseSineInOut::create(
            engine::MoveTo::create(kCameraMoveTime, engine::Point(at.x + 2, camera->getPositionY()))));
    }
    m_bCameraMoved = true;
}

// An expelled hero (reason 2) never loses the arena for the player.
void lua_CRVDuelist::redressForReduce(CRVMapUnit* unit, int reason) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field && getSide() == field->getPlayerSide()) {
        if (m_captains.empty() && reason != 2) field->showGameFailed(unit, true);
    } else if (field && getUnitNum() == 0) {
        // removeLoafer may drop the last reference to this army, so one is held until the function
        // returns.
        engine::RefPtr<lua_CRVArmy> keep(this);
        retire();
        field->removeLoafer(this);
        return;
    }
    if (getUnitNum() > 0)
        redress();
    else
        retire();
}
