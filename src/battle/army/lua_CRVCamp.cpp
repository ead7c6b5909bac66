/*
 * Runs a stationary camp whose loss ends the battle. formationFinish takes the head unit as the
 * camp, fixes its height and hides it from targeting; each active update then hides or exposes it
 * according to whether the player's army still has captains. When the last unit goes for a reason
 * other than expulsion, redressForReduce passes on to gameFailed.
 */
#include "src/battle/army/lua_CRVCamp.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

lua_CRVCamp* lua_CRVCamp::create(int side) {
    auto* camp = new lua_CRVCamp();
    camp->setUp(side);
    camp->autorelease();
    return camp;
}

void lua_CRVCamp::setUp(int side) {
    initArmy(side, TeamOrder_Stay);
    setOrder(TeamOrder_Stay);
}

void lua_CRVCamp::formationFinish() {
    lua_CRVArmy::formationFinish();
    auto* camp = dynamic_cast<lua_CRVSpriteRole*>(getHeadUnit());
    m_campUnit.reset(camp);
    if (camp) {
        CRVTMXTiledMap* map = CRVTMXTiledMap::share();
        if (map) camp->setPositionY(kCampY * map->getTileSize().height);
        camp->setShadowOnBirth(false);
        camp->showBloodProgress(false);
    }
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) flagman->setEnableMove(false);
    setIntoField(true);
    hideArmyAndCorps(true);
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->showBlood(true, 0);
}

void lua_CRVCamp::hideArmyAndCorps(bool hidden) {
    // Detectability is set on a change alone. The flag starts as false, so the first hiding from
    // formationFinish takes effect.
    if (hidden == m_bHidden) return;
    m_bHidden = hidden;
    if (lua_CRVSpriteAI* camp = m_campUnit.get()) camp->setDetectable(!hidden);
}

void lua_CRVCamp::update(float dt) {
    lua_CRVFriend::update(dt);
    if (!isActive()) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    CRVGangUp* army = field ? field->getArmy() : nullptr;
    hideArmyAndCorps(army && army->getCaptainsNum() > 0);
}

// An expelled unit (reason 2) never loses the camp.
void lua_CRVCamp::redressForReduce(CRVMapUnit* unit, int reason) {
    if (getUnitNum() > 0 || reason == 2) {
        redress();
        return;
    }
    gameFailed(unit);
}

void lua_CRVCamp::gameFailed(CRVMapUnit* unit) {
    // Removing the camp from the field may drop the last reference to it, so this one keeps it
    // alive until the method returns.
    engine::RefPtr<lua_CRVArmy> keep(this);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field) field->removeFriend(this);
    retire();
    if (field) field->showGameFailed(unit, false);
}
