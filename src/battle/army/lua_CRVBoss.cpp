/*
 * Stages the entrance of an enemy group in steps. The group is hidden once its formation is
 * finished, and isEnableUnitEnter shows it when the head unit comes within the drama distance.
 * checkIntoField then starts the cut-in and waits for the boss plot notification, whose handler
 * makes the units detectable and marks the group as into the field. That mark also keeps a
 * repeated call from staging the entrance again.
 */
#include "src/battle/army/lua_CRVBoss.h"

#include "src/battle/field/CRVBossCartoon.h"

#include "src/battle/army/ArmyTreeNodes.h"
#include "src/battle/field/CRVMinimapFlag.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

using namespace ArmyTreeNodes;

lua_CRVBoss* lua_CRVBoss::create(int side) {
    auto* boss = new lua_CRVBoss();
    boss->setUp(side);
    boss->autorelease();
    return boss;
}

void lua_CRVBoss::setUp(int side) {
    initLoafer(side, TeamOrder_Stay, Entering::None);
}

lua_CRVBoss::~lua_CRVBoss() {
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::BossPlotEnd);
}

void lua_CRVBoss::onExit() {
    // The observer is dropped here as well as in the destructor, so a group that has left the
    // scene is not called back if the plot ends later.
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::BossPlotEnd);
    lua_CRVLoafer::onExit();
}

void lua_CRVBoss::formationFinish() {
    lua_CRVArmy::formationFinish();
    hideArmy(true);
}

void lua_CRVBoss::initUnit(CRVMapUnit* unit, int index) {
    lua_CRVLoafer::initUnit(unit, index);
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    // If several units have type 5, the one initialised last is kept as the boss.
    if (role && role->getNpcType() == 5) m_boss.reset(role);
}

void lua_CRVBoss::hideUnitInInit(CRVMapUnit* unit) {
    if (auto* role = dynamic_cast<lua_CRVSpriteAI*>(unit)) role->setDetectable(false);
}

void lua_CRVBoss::reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) {
    // Whether the boss is leaving is settled before the base class removes the unit. The reference
    // on the next line keeps the group alive through that call, which may release it.
    const bool bossLeft = m_boss.is(unit) && reason != 2;
    engine::RefPtr<lua_CRVArmy> keep(this);
    lua_CRVLoafer::reduceMenber(unit, fromTeam, reason);
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (bossLeft && field) field->showBlood(false, 2);
}

void lua_CRVBoss::initBehaviorTree() {
    setTree(priority({
        sequence({is(&lua_CRVArmy::isWaiting, true), order(TeamOrder_Wait)}),
        entrySequence(TeamOrder_Wait),
        sequence({is(&lua_CRVArmy::checkEnemys, true), order(TeamOrder_Fight)}),
        sequence({is(&lua_CRVArmy::isFighting, false), call(&lua_CRVArmy::executeLevelOrder)}),
    }));
}

// The question has a side effect: a yes also reveals the army. A head that is not a role, or no
// head at all, means no.
bool lua_CRVBoss::isEnableUnitEnter() {
    auto* head = dynamic_cast<lua_CRVSpriteRole*>(getHeadUnit());
    if (!head || !head->isIntoField(armyValue("fBossDramaDistance"), nullptr)) return false;
    hideArmy(false);
    return true;
}

// The boss enters with its cut-in; the group comes into the field when
// the boss plot that follows ends.
void lua_CRVBoss::checkIntoField() {
    if (isIntoField()) return;
    // Without a boss there is no cut-in to wait for, so the group enters at once.
    if (!m_boss) {
        plotEnd();
        return;
    }
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    if (centre->observerExisted(this, notification::BossPlotEnd)) return; // staged already
    // The observer is registered before the cut-in starts, so even a plot that ends immediately is
    // heard.
    centre->addObserver(this, callfuncO_selector(lua_CRVBoss::plotEnd), notification::BossPlotEnd, nullptr);
    CRVBossCartoon::share()->showBossCartoon(m_boss.get());
}

void lua_CRVBoss::plotEnd(engine::Object*) {
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing())
        centre->removeObserver(this, notification::BossPlotEnd);
    // The observer is already removed at this point, so a second call leaves nothing registered
    // and does not reveal the units twice.
    if (isIntoField()) return;
    UnitList units;
    getAllUnits(units);
    for (CRVMapUnit* unit : units) {
        auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
        if (!role) continue;
        role->setDetectable(true);
        if (CRVMinimapFlag* flag = role->getMinimapFlag()) flag->show(true);
    }
    setIntoField(true);
}
