/*
 * Carries the host through a leap and back as one tagged action sequence. checkPreTargetFromEye
 * queries the box from preTargetBox for units; when the attack's action changes, changeFightAction
 * runs the base and then jump, which takes the landing spot from jumpDestination and queues the
 * wait, the leap, the hang and the return. m_bJumping ties the sequence to the attack: while it is
 * set, the end of the animation is ignored and endJumping closes the attack instead.
 */
#include "src/battle/skills/CRVSpriteFightMarvecWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/Sequence.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;

namespace {

constexpr int kLocationMask = 4;

// A rate of 0 or less leaves the movement linear, since the action is then returned unwrapped.
engine::FiniteTimeAction* eased(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseInOut::create(action, rate);
    return action;
}

} // namespace

// Facing right the box reaches RT.x ahead of the body and RT.y / 2 behind
// it; the other way round it is mirrored.
void CRVSpriteFightMarvecWake::preTargetBox(Point& lb, Point& rt) const {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    lb = rt = Point();
    if (!unit) return;
    const float w = battleTileSize().width;
    Point reach = item ? item->getPoint("ptPreImpactRT", 1, Point()) : Point();
    // Both components are scaled by the tile's width, the vertical one too.
    reach = Point(reach.x * w, reach.y * w);
    const engine::Rect box = unit->getCollisionAABB(0);
    const float maxX = box.origin.x + box.size.width;
    lb.y = box.origin.y;
    rt.y = box.origin.y + box.size.height + reach.y / 2;
    // With a body from x 100 to 140, tiles 50 wide and a key of (3, 1), reach is (150, 50): the
    // box runs from 75 to 290 and its top lies 25 above the body.
    if (m_nDirection == 1) {
        lb.x = box.origin.x - reach.y / 2;
        rt.x = maxX + reach.x;
    } else {
        lb.x = box.origin.x - reach.y / 2 - reach.x;
        rt.x = maxX + reach.y / 2;
    }
}

void CRVSpriteFightMarvecWake::checkPreTargetFromEye() {
    lua_CRVSpriteAI* unit = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = getQueryFactor();
    if (!unit || !query || !filter) {
        // An old pre-target is dropped, not kept, when there is nothing to search with.
        freePreTarget();
        return;
    }
    Point lb;
    Point rt;
    preTargetBox(lb, rt);
    // The mask goes on a copy, so the skill's own filter stays as it was for other queries.
    QueryFactor located = *filter;
    located.locationMask = kLocationMask;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(lb, rt, list, located);
    unit->sortTargetFromEye(list, 1, nullptr);
    setPreTarget(list);
}

void CRVSpriteFightMarvecWake::changeFightAction() {
    CRVSpriteFightHeavy::changeFightAction();
    jump();
}

// Short of the target's near side by the drop point, on the side the host
// comes from.
Point CRVSpriteFightMarvecWake::jumpDestination() const {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    const float w = battleTileSize().width;
    // Without a target the jump lands two tiles ahead. The height is the host's in either case, as
    // only x is changed below.
    Point destination(unit->getPositionX() + unit->transNumByAttackDir(2 * w), unit->getPositionY());
    if (lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr) {
        CRVSpriteConfigItem* item = getConfigItem();
        const float c = (item ? item->getFloat("fDropPoint", 1, 0) : 0) * w;
        const float x = target->getCollisionPosByDir(0, Point(0, 0.5f), unit->getAttackDirection()).x;
        // Attacking rightwards from x 0 with tiles of 50 and a drop point of 2, c is 100: a near
        // side at 300 gives a landing at 200, but one at 80 is closer than c, so one tile is used
        // and the landing is at 30.
        const float back = c < std::fabs(x - unit->getPositionX()) ? c : w;
        destination.x = x - unit->transNumByAttackDir(back);
    }
    return destination;
}

void CRVSpriteFightMarvecWake::jump() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit) return;
    auto key = [item](const char* name, float byDefault) {
        return item ? item->getFloat(name, 1, byDefault) : byDefault;
    };
    const float rate = key("fJumpActionRate", 1);
    const float w = battleTileSize().width;
    const Point start = unit->getPosition();
    // Start and landing are fixed here, before the first delay, so a target that moves during the
    // wind-up does not shift the jump.
    const Point destination = jumpDestination();
    // The callbacks hold these references, which keeps the host and the skill alive until the
    // sequence is finished or stopped.
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    engine::RefPtr<CRVSpriteFightMarvecWake> self(this);
    auto* run = engine::Sequence::create({
        engine::DelayTime::create(unit->getFrameToTimeWithRate(key("fJumpStartFrame", 0))),
        engine::CallFunc::create([keep] { keep->startInAir(); }),
        eased(engine::JumpTo::create(unit->getFrameToTimeWithRate(key("fJumpFrame", 0)), destination,
                                     1.5f * w, 1),
              rate),
        engine::DelayTime::create(unit->getFrameToTimeWithRate(key("fHangFrame", 0))),
        eased(engine::JumpTo::create(unit->getFrameToTimeWithRate(key("fBackFrame", 0)), start, 1.2f * w, 1),
              rate),
        engine::CallFunc::create([keep] { keep->endInAir(); }),
        engine::CallFunc::create([self] { self->endJumping(); }),
    });
    run->setTag(kJumpTag);
    // A jump still running under the tag is stopped first; two of them would both set the host's
    // position.
    unit->stopActionByTag(kJumpTag);
    unit->runAction(run);
    m_bJumping = true;
}

void CRVSpriteFightMarvecWake::endJumping() {
    m_bJumping = false;
    m_bPlayingFightAction = false;
}

// The jump back ends the attack's animation.
void CRVSpriteFightMarvecWake::endFightActionNotify(int) {
    if (!m_bJumping) m_bPlayingFightAction = false;
}

void CRVSpriteFightMarvecWake::reset() {
    CRVSpriteFightHeavy::reset();
    // A stopped sequence does not reach its closing calls, so the flag is cleared here and not by
    // endJumping.
    m_bJumping = false;
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kJumpTag);
}
