/*
 * Runs an enemy group that waits hidden, enters on the approach of enemies and then fights. The
 * behaviour tree drives the entry in a fixed order: isEnableUnitEnter is awaited, checkIntoField
 * sends the units in, and intoFieldFinish is polled until they have arrived. m_entering chooses
 * the corps that this concerns, and m_bEntering marks the time between the start and the end of
 * the entry. When its last unit is lost, the group retires and is taken off the battle field.
 */
#include "src/battle/army/lua_CRVLoafer.h"

#include "src/battle/army/ArmyTreeNodes.h"
#include "src/battle/field/CRVMinimapFlag.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/base/Assert.h"

using namespace ArmyTreeNodes;

namespace {

void showMinimapFlag(lua_CRVSpriteRole* role) {
    if (CRVMinimapFlag* flag = role ? role->getMinimapFlag() : nullptr) flag->show(true);
}

} // namespace

lua_CRVLoafer* lua_CRVLoafer::create(int side) {
    auto* loafer = new lua_CRVLoafer();
    loafer->setUp(side);
    loafer->autorelease();
    return loafer;
}

void lua_CRVLoafer::setUp(int side) {
    initLoafer(side, TeamOrder_Wait, Entering::Formation);
}

bool lua_CRVLoafer::initLoafer(int side, int levelOrder, Entering entering) {
    m_entering = entering;
    return initArmy(side, levelOrder);
}

// Gives null for Entering::None, so callers must check it: such a group has nothing to bring in,
// and isEnableUnitEnter stays false for it.
const lua_CRVArmy::CorpsList* lua_CRVLoafer::enteringCorps() const {
    switch (m_entering) {
    case Entering::Formation:
        return &m_formation;
    case Entering::Captains:
        return &m_captains;
    default:
        return nullptr;
    }
}

CRVGangUp::UnitList lua_CRVLoafer::getEnteringUnits() const {
    UnitList units;
    if (const CorpsList* corps = enteringCorps())
        for (const auto& one : *corps)
            for (CRVMapUnit* unit : unitsOf(one.get()))
                units.push_back(unit);
    return units;
}

engine::Node* lua_CRVLoafer::createUnitSprite(const std::string& name, const std::string& configName,
                                              const engine::Point& cell, int side) {
    engine::Node* node = CRVGangUp::createUnitSprite(name, configName, cell, side);
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(node);
    // NPC type 5, the boss, gets flag kind 2 and other units kind 1; the flag bearer gets none.
    // unitEnter shows the flag later.
    if (role && !role->isFlagman()) role->initMinimapFlag(role->getNpcType() == 5 ? 2 : 1);
    return node;
}

void lua_CRVLoafer::initUnit(CRVMapUnit* unit, int index) {
    lua_CRVArmy::initUnit(unit, index);
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    // Heroes and bosses keep their own wake chance; the configured one is for the common units.
    if (role && !role->isHero() && role->getNpcType() != 5)
        role->setAwakenPercent(armyInt("nLoaferWakeProbability"));
    hideUnitInInit(unit);
}

void lua_CRVLoafer::hideUnitInInit(CRVMapUnit* unit) {
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit))
        role->enterBattle(lua_CRVSpriteRole::Entry_Hidden);
}

void lua_CRVLoafer::visible(bool active, bool visible, bool showBlood, int action) {
    setActive(active);
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) {
        flagman->CRVDataSprite::setActive(active);
        flagman->setVisible(visible);
    }
    // Until the group is in the field its corps stay hidden even when visibility is asked for, so
    // a general show does not give away a waiting group. The flag bearer follows the request as it
    // is.
    const bool shown = isIntoField() && visible;
    forEachCorps([&](CRVGangUp* corps) { corps->visible(active, shown, showBlood, action); });
}

bool lua_CRVLoafer::hasSimplex() {
    const CorpsList* corps = enteringCorps();
    if (corps && !corps->empty()) return true;
    ENGINE_ASSERT(false, "hasSimplex ! no simplex or no formation?");
    return false;
}

// The entry may start once enemies are near and the entering units have all been born. One unit
// still being born, or one that is no AI unit, holds back the whole group.
bool lua_CRVLoafer::isEnableUnitEnter() {
    if (!checkEnemys() || !enteringCorps()) return false;
    for (CRVMapUnit* unit : getEnteringUnits()) {
        auto* one = dynamic_cast<lua_CRVSpriteAI*>(unit);
        if (!one || !one->getHasBorn()) return false;
    }
    return true;
}

// Must be called once per entry, outside the field and with corps to bring in. It only starts the
// entry; m_bEntering tells intoFieldFinish that units are on their way.
void lua_CRVLoafer::checkIntoField() {
    if (isIntoField() || !hasSimplex()) {
        ENGINE_ASSERT(false, "checkIntoField ! is not in expectation.");
        return;
    }
    for (CRVMapUnit* unit : getEnteringUnits())
        unitEnter(unit);
    m_bEntering = true;
}

void lua_CRVLoafer::unitEnter(CRVMapUnit* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    if (!role) return;
    int mode = lua_CRVSpriteRole::Entry_Move0;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (role->getTeam() && role->getEnableJump() && field) {
        // The section drawn is used directly as the entry mode. A corps priority above 3 draws
        // among three modes with weights 33, 34 and 33, a lower one between two at even odds.
        mode = role->getCorpsPriority() > 3 ? field->randInSection({33, 34, 33})
                                            : field->randInSection({50, 50});
        // A negative draw is no mode, so the unit falls back to the plain move, as units that
        // cannot jump do.
        if (mode < 0) {
            ENGINE_ASSERT(false, "unitEnter ! something wrong in rand section");
            mode = lua_CRVSpriteRole::Entry_Move0;
        }
    }
    role->enterBattle(mode);
    showMinimapFlag(role);
}

bool lua_CRVLoafer::intoFieldFinish() {
    if (isIntoField()) return true;
    // Without a started entry there is nothing to wait for: the group is marked as in the field,
    // so the tree does not wait forever.
    if (!m_bEntering) {
        ENGINE_ASSERT(false, "intoFieldFinish ! is not in expectation.");
        setIntoField(true);
        return isIntoField();
    }
    if (!hasSimplex()) return isIntoField();
    for (CRVMapUnit* unit : getEnteringUnits()) {
        auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
        // A unit for which this is true is still on its way in and keeps the entry open; the tree
        // asks again later.
        if (role && role->isEnteredBattle()) return false;
    }
    setIntoField(true);
    m_bEntering = false;
    hideArmy(false);
    return true;
}

// An empty corps has no unit to draw: no second draw is taken for it.
bool lua_CRVLoafer::setWaking() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // An empty formation must be turned away first, since the draw below takes the remainder by
    // its size.
    if (m_formation.empty() || !field) return false;
    CRVGangUp* corps = m_formation[field->BF_rand() % m_formation.size()].get();
    const UnitList members = unitsOf(corps);
    if (members.empty()) return false;
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(members[field->BF_rand() % members.size()]);
    return unit && unit->setWaking(true);
}

void lua_CRVLoafer::reduceMenber(CRVMapUnit* unit, CRVGangUp* fromTeam, int reason) {
    // removeLoafer at the end of redressForReduce may release the army, so it is held until this
    // call is over.
    engine::RefPtr<lua_CRVArmy> keep(this);
    // The corps goes first, so that redressForReduce counts only what is left.
    removeCorps(fromTeam);
    redressForReduce(unit, reason);
}

void lua_CRVLoafer::redressForReduce(CRVMapUnit*, int reason) {
    // Reason 2 does not end the group, even if no unit remains.
    if (reason == 2 || getUnitNum() > 0) {
        redress();
        return;
    }
    retire();
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->removeLoafer(this);
}

BehaviorTree::BehaviorTreeNode* lua_CRVLoafer::entrySequence(int order) {
    // The cast holds because this sequence is built by a loafer for its own tree.
    auto loafer = [](lua_CRVArmy* army) { return static_cast<lua_CRVLoafer*>(army); };
    return sequence({is(&lua_CRVArmy::isIntoField, false), ArmyTreeNodes::order(order),
                     waitFor([loafer](lua_CRVArmy* a) { return loafer(a)->isEnableUnitEnter(); }, true),
                     call(&lua_CRVArmy::checkIntoField),
                     waitFor([loafer](lua_CRVArmy* a) { return loafer(a)->intoFieldFinish(); }, true)});
}

// The branches are tried from the top, and the first that succeeds decides. The entry stands above
// the fight branches, so a group outside the field comes in before it is ordered to fight; the
// level order comes last, when nothing is being fought.
void lua_CRVLoafer::initBehaviorTree() {
    setTree(priority({
        sequence({is(&lua_CRVArmy::isWaiting, true), order(TeamOrder_Wait)}),
        entrySequence(TeamOrder_None),
        sequence({is(&lua_CRVArmy::checkEnemys, true), order(TeamOrder_Fight)}),
        sequence({is(&lua_CRVArmy::hasInvader, true), is(&lua_CRVArmy::isFighting, false),
                  order(TeamOrder_Fight)}),
        sequence({is(&lua_CRVArmy::isFighting, false), call(&lua_CRVArmy::executeLevelOrder)}),
    }));
}
