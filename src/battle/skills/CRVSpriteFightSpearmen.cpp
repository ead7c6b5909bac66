/*
 * Chooses between a close poke and a thrown spear, and runs the hop that goes with a throw.
 * checkFightAction settles m_nFightAction, which beginMove and onRealFight then read to decide on
 * the hop and the hit. While m_bJumping is set, the hop and not the animation decides when the
 * action is over, so whatever stops the hop early has to clear that flag itself. A spear gets its
 * landing point from spearTarget and flies by its own fight module.
 */
#include "src/battle/skills/CRVSpriteFightSpearmen.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <string>

using engine::Point;
using namespace BehaviorTree;

namespace {

constexpr int kFight = 1;
constexpr int kCritical = 7;
constexpr int kWake = 8;
constexpr int kFight2 = 24;

// The units in the box between two corners (in any order) that pass the
// filter, or null.
CRVSpriteTargetList* queryBox(const Point& a, const Point& b, const QueryFactor& filter) {
    // Null means there is no query map; a search that finds nothing gives an empty list, so
    // callers test for both.
    CRVQueryMap* query = CRVQueryMap::current();
    if (!query) return nullptr;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(Point(std::min(a.x, b.x), std::min(a.y, b.y)),
                              Point(std::max(a.x, b.x), std::max(a.y, b.y)), list, filter);
    return list;
}

} // namespace

void CRVSpriteFightSpearmen::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_sWeaponName = item->getString("sWeaponFight", 1, "");
    m_fJumpHeight = item->getFloat("fJumpHeight", 1, 0);
    m_fCloseCombatDistance = item->getFloat("fCloseCombatDistance", 1, 0);
}

void CRVSpriteFightSpearmen::checkFightAction() {
    m_nAttackCount = 0;
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Wake goes before critical, and both before the distance check, so a close enemy does not
    // turn either of them into a poke.
    if (isWaking()) {
        m_nFightAction = kWake;
        checkWakeCutIn();
    } else if (isCritical()) {
        m_nFightAction = kCritical;
    } else {
        const engine::Size tile = battleTileSize();
        ENGINE_ASSERT(CRVTMXTiledMap::share() != nullptr, "");
        const QueryFactor* filter = getQueryFactor();
        const Point from = unit->getPosition();
        // The box starts at the host's feet position, reaches the close combat distance ahead and
        // is one tile high. With a distance of 1.5 and tiles 100 wide it is 150 pixels long.
        // Without a filter or a query map the choice falls to the throw.
        const Point to(from.x + unit->transNumByAttackDir(tile.width * m_fCloseCombatDistance),
                       from.y + tile.height);
        CRVSpriteTargetList* near = filter ? queryBox(from, to, *filter) : nullptr;
        m_nFightAction = near && !near->empty() ? kFight2 : kFight;
    }
    checkFightTime();
    checkWeapon();
    checkDamageBonus();
    checkAttackCutIn(nullptr);
}

// The steps run in order: the playing flag goes up first, then the animation changes, then the hop
// starts. Nothing here lowers the flag; endJumping does it after a hop, and the base class handles
// the end of a poke.
BehaviorTreeNode* CRVSpriteFightSpearmen::initPlayFightActionBTNode() {
    using Agent = CRVSpriteFightAI;
    auto* node = new SequentialNode();
    node->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeFightAction(); }))
        ->addChild(
            new FunctionCall<Agent>([](Agent* a) { static_cast<CRVSpriteFightSpearmen*>(a)->beginMove(); }));
    return node;
}

void CRVSpriteFightSpearmen::beginMove() {
    lua_CRVSpriteAI* unit = host();
    if (!unit || m_nFightAction == kFight2) return;
    m_bJumping = true;
    const Point start = unit->getPosition();
    // Kept for interrupt, which has to put the host back on this height when the hop is stopped in
    // the air.
    m_fJumpStartY = start.y;
    const float h = battleTileSize().height;
    // The callbacks hold references, so the module and the unit stay alive as long as the action
    // does.
    engine::RefPtr<CRVSpriteFightSpearmen> self(this);
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // The hop waits 3.6 frames, rises for 8.5 and falls for 5.5, about 17.6 frames in all,
    // converted to time by the unit. The fall moves to the saved start and not by an offset, so it
    // ends exactly where it began. The last callback ends the fight action.
    auto* hop = engine::Sequence::create({
        engine::DelayTime::create(unit->getFrameToTimeWithRate(3.6f)),
        engine::CallFunc::create([keep] { keep->startInAir(); }),
        engine::CallFunc::create([keep] { keep->addJumpEffect(CRVJumpParam::create(0, 2)); }),
        engine::EaseOut::create(
            engine::MoveBy::create(unit->getFrameToTimeWithRate(8.5f), Point(0, m_fJumpHeight * h)), 2.25f),
        engine::DelayTime::create(0),
        engine::EaseIn::create(engine::MoveTo::create(unit->getFrameToTimeWithRate(5.5f), start), 2.2f),
        engine::CallFunc::create([keep] { keep->addJumpEffect(CRVJumpParam::create(1, 2)); }),
        engine::CallFunc::create([keep] { keep->endInAir(); }),
        engine::CallFunc::create([self] { self->endJumping(); }),
    });
    hop->setTag(kMoveTag);
    // Stopping the tag first keeps two hops from moving the unit at once; the same tag lets reset
    // and interrupt find the hop.
    unit->stopActionByTag(kMoveTag);
    unit->runAction(hop);
}

void CRVSpriteFightSpearmen::endJumping() {
    m_bJumping = false;
    m_bPlayingFightAction = false;
}

// The hop ends the attack's animation.
void CRVSpriteFightSpearmen::endFightActionNotify(int action) {
    // During a hop the notice is dropped, so an animation shorter than the hop cannot end the
    // action in the air. A poke has no hop and passes straight to the base class.
    if (!m_bJumping) CRVSpriteFightAI::endFightActionNotify(action);
}

void CRVSpriteFightSpearmen::onRealFight() {
    switch (m_nFightAction) {
    case kFight:
    case kCritical:
        throwingSpear();
        break;
    case kFight2:
        fightAttackArea(host(), Point(0, -0.5f), Point(m_fCloseCombatDistance, 0.5f));
        break;
    case kWake:
        // The bonus is split before the first throw because throwingSpear fills the spear's
        // parameters at once: a bonus of 3 gives three spears with 1. The first spear stays in the
        // middle and the other two are moved to either side.
        m_fDamageBonus /= 3;
        throwingSpear();
        fitSpearForWake(throwingSpear(), 1);
        fitSpearForWake(throwingSpear(), -1);
        break;
    default:
        break;
    }
}

// The host must exist; throwingSpear checks it before calling. Reach is the attack distance plus
// half the body: 300 and a width of 40 give 320, so a host at x 500 facing right with nobody in
// reach aims at (820, 0).
Point CRVSpriteFightSpearmen::spearTarget() const {
    lua_CRVSpriteAI* unit = host();
    const float halfWidth = unit->getCollisionAABB(0).size.width / 2;
    const float reach = static_cast<float>(unit->getMaxAttackDistance()) + halfWidth;
    const float ground = unit->getGroundHeight();
    const Point from(unit->getPositionX(), ground);
    const Point to(unit->getPositionX() + unit->transNumByAttackDir(reach), ground + battleTileSize().height);
    if (const QueryFactor* filter = unit->GetEyeInfo()) {
        // The filter is copied so that asking for the first unit alone does not change the host's
        // own eye settings.
        QueryFactor first = *filter;
        first.firstOnly = true;
        CRVSpriteTargetList* found = queryBox(from, to, first);
        if (lua_CRVSpriteAI* target = found ? found->get(0) : nullptr) return target->getPosition();
    }
    return Point(unit->getPositionX() + (unit->isFaceTowardRight() ? reach : -reach), 0);
}

lua_CRVSpriteAI* CRVSpriteFightSpearmen::throwingSpear() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return nullptr;
    CRVSpriteFightParam param;
    fillFightParam(m_pTargetList ? m_pTargetList->get(0) : nullptr, param);
    lua_CRVSpriteAI* spear = createWeapon(getWeaponShootPosition(), param, "");
    if (!spear) return nullptr; // logged
    if (auto* flight = dynamic_cast<CRVSpriteFightThrow*>(spear->getFightModule()))
        flight->setTargetPosition(spearTarget());
    spear->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(spear);
    if (unit->getRebel()) spear->setRebel(true);
    return spear;
}

void CRVSpriteFightSpearmen::fitSpearForWake(lua_CRVSpriteAI* spear, int k) {
    lua_CRVSpriteAI* unit = host();
    if (!spear || !unit) return;
    const engine::Size tile = battleTileSize();
    const float step = static_cast<float>(k);
    // For k = 1 the spear moves a tenth of a tile along the attack direction and 0.08 tile up; k =
    // -1 mirrors both.
    spear->setPosition(Point(spear->getPositionX() + unit->transNumByAttackDir(tile.width * 0.1f * step),
                             spear->getPositionY() + tile.height * 0.08f * step));
    const int r = BF_rand() % 100;
    // Draws 0 to 9 of 100 leave the spear straight. Otherwise a spear with attack direction 1 and
    // k = 1 goes from rotation 30 to 23, and the opposite direction turns it the other way.
    const float turn = r < 10 ? 0.0f : (spear->getAttackDirection() == 1 ? step * 7 : step * -7);
    spear->setRotation(spear->getRotation() - turn);
}

void CRVSpriteFightSpearmen::reset() {
    CRVSpriteFightAI::reset();
    // A stopped hop never reaches its last callback, so the flag is cleared here, even when there
    // is no host.
    if (lua_CRVSpriteAI* unit = host(); unit && m_bJumping) unit->stopActionByTag(kMoveTag);
    m_bJumping = false;
}

// A hop cut short lands where it started.
void CRVSpriteFightSpearmen::interrupt() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->stopActionByTag(kMoveTag);
    if (!m_bJumping) return;
    // The rise is purely vertical, so restoring y is enough. The calls after it stand in for the
    // closing callbacks that the stopped sequence will not run.
    unit->setPositionY(m_fJumpStartY);
    unit->endInAir();
    endJumping();
}
