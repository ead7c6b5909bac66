/*
 * Gives the host two attacks, chosen by whether it is waking. The normal one sorts the mates on
 * screen and puts a plug-in on the best one without it. The waking one creates a unit at the front
 * of the army, copies the host's properties to it, joins it to the root team and plays its arrival
 * as two action sequences running side by side. The newcomer is inactive until it has landed.
 */
#include "src/battle/skills/CRVSpriteFightWitchDoctor.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/HeldUnit.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

namespace {

constexpr int kMatesMask = 1;
constexpr int kActionHang = 18;
constexpr int kActionDown = 20;
const char* const kSummonData = "Troop_1";
const char* const kSummonBoom = "WitchDoctor_SummonBoom";

// The extra point lifts a soldier over a hero of equal priority, but only level with a hero one
// higher: soldier 5 and hero 6 both give 6. Null and units that are not roles give 0, so the sort
// can take them.
int corpsPriorKey(lua_CRVSpriteAI* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    if (!role) return 0;
    return role->getCorpsPriority() + (role->isHero() ? 0 : 1);
}

bool carries(lua_CRVSpriteAI* unit, const std::string& plugin) {
    return CRVUnitPluginServices::shared()->getPluginInTarget(plugin, unit) != nullptr;
}

// A unit of the side at a map point, from the battle field; null (logged
// by the field) when none is made.
lua_CRVSpriteAI* createOfSide(const std::string& name, const Point& point, int side) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field) return nullptr;
    return dynamic_cast<lua_CRVSpriteAI*>(
        field->createSpriteByDirection(point, name, kSummonData, side, -1, true));
}

} // namespace

void CRVSpriteFightWitchDoctor::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // A null item clears the name, and onFighting does nothing while the name is empty.
    m_sPluginFight = item ? item->getString("sPluginFight", 1, "") : std::string();
}

void CRVSpriteFightWitchDoctor::onRealFight() {
    if (isWaking())
        onWaking();
    else
        onFighting();
}

bool CRVSpriteFightWitchDoctor::sortByCorpsPrior(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    ENGINE_ASSERT(a || b, "sortByCorpsPrior ! should not be all null of them");
    return corpsPriorKey(a) > corpsPriorKey(b);
}

void CRVSpriteFightWitchDoctor::onFighting() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || m_sPluginFight.empty()) return;
    engine::RefPtr<CRVSpriteTargetList> mates(getFullScreenByType(unit, kMatesMask));
    if (!mates || mates->count() == 0) return;
    mates->sorts(&sortByCorpsPrior);
    lua_CRVSpriteAI* chosen = nullptr;
    lua_CRVSpriteAI* first = nullptr;
    for (unsigned i = 0; i < mates->count() && !chosen; ++i) {
        lua_CRVSpriteAI* mate = mates->get(i);
        if (!mate) continue;
        if (!first) first = mate;
        if (mate->getHP() > 0 && !carries(mate, m_sPluginFight)) chosen = mate;
    }
    // When every mate is dead or already carries the plug-in, the first in the sorted order gets
    // it.
    if (!chosen) chosen = first;
    if (chosen) unit->addPlugin(unit, nullptr, chosen, m_sPluginFight);
}

void CRVSpriteFightWitchDoctor::onWaking() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item || unit->getHP() < 1) return;
    const std::string name = item->getString("sSummonSprite", levelOfHost(), "");
    lua_CRVSpriteAI* summoned = createOfSide(name, getSummonOutPos(), unit->getOffensive());
    if (!summoned) return;
    // Properties are copied before the summon starts, so the team and the arrival get a unit
    // already set up.
    summoned->copyProperty(*unit);
    summonOut(summoned);
}

Point CRVSpriteFightWitchDoctor::getSummonOutPos() {
    lua_CRVSpriteRole* role = getHostRole();
    if (!role) return Point();
    Point p = getRootTeamPos(role);
    if (lua_CRVSpriteAI* head = role->getTeamHead()) {
        const Point sortie = head->getSortiePos(CRVTMXTiledMap::share());
        // The side's sign turns the difference into "further ahead": with side -1, a team at x 300
        // and a sortie place at 250 give 50, so the sortie place wins; with side 1 the team's
        // place stays.
        if ((sortie.x - p.x) * static_cast<float>(role->getOffensive()) > 0) p = sortie;
    }
    p.y = 0;
    return p;
}

void CRVSpriteFightWitchDoctor::addToTeam(engine::Node* node) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(node);
    CRVGangUp* team = getRootTeam(getHostRole());
    if (unit && team) team->joinUnit(unit);
}

// Hidden at her height, it shows, drops onto its ground line and wakes up
// while it plays its hang and its landing.
void CRVSpriteFightWitchDoctor::summonOut(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* doctor = host();
    if (!unit || !doctor) return;
    addToTeam(unit);
    const engine::Rect box = doctor->getCollisionAABB(0);
    // Starts at the middle of the doctor's collision box: a bottom of 40 and a height of 60 put it
    // at 70.
    unit->setPositionY(box.origin.y + box.size.height / 2);
    unit->setVisible(false);
    // Kept inactive during the drop; the last callback of the first sequence turns it on again.
    unit->setActive(false);
    doctor->addPlugin(doctor, nullptr, unit, kSummonBoom);
    // The callbacks run later, so they ask this holder for the unit and skip their step when it
    // gives null.
    const HeldUnit held = HeldUnit::of(unit);
    // Same x as now, so the jump only brings the unit down to its ground height.
    const Point landing(unit->getPositionX(), unit->getGroundHeight());
    unit->runAction(
        engine::Sequence::create({engine::DelayTime::create(kSummonShowDelay), engine::Show::create(),
                                  engine::JumpTo::create(kSummonDropTime, landing, battleTileSize().width, 1),
                                  engine::CallFunc::create([held] {
                                      if (lua_CRVSpriteAI* u = held.get())
                                          u->addJumpEffect(CRVJumpParam::create(1, -1));
                                  }),
                                  engine::CallFunc::create([held] {
                                      if (lua_CRVSpriteAI* u = held.get()) u->setActive(true);
                                  })}));
    // Runs beside the sequence above and shares its opening delay, so the two must be retimed
    // together. The hang starts at 0.166 seconds and the down action at 0.466, which is 0.25
    // before the drop ends at 0.716.
    unit->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSummonShowDelay), engine::CallFunc::create([held] {
             if (lua_CRVSpriteAI* u = held.get()) u->changeAction(kActionHang);
         }),
         engine::DelayTime::create(kSummonHangTime), engine::CallFunc::create([held] {
             if (lua_CRVSpriteAI* u = held.get()) u->changeAction(kActionDown);
         })}));
}
