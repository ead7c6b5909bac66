/*
 * Makes the host leap while its wake attack plays, and places the attack's weapon near the target.
 * The leap and the attack action run side by side and can end in either order, so two flags track
 * them and the playing state is cleared when the later one ends. The leap is one tagged action on
 * the host, which reset can find and cut short.
 */
#include "src/battle/heroes/CRVSpriteFightQuorwynWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "src/battle/heroes/HeroEase.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightQuorwynWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fJumpPrepareFrame = item->getFloat("fJumpPrepareFrame", 1, 0.0f);
    m_fJumpFrame = item->getFloat("fJumpFrame", 1, 0.0f);
    m_fJumpHangFrame = item->getFloat("fJumpHangFrame", 1, 0.0f);
    m_fJumpDownFrame = item->getFloat("fJumpDownFrame", 1, 0.0f);
    m_fJumpHigh = item->getFloat("fJumpHigh", 1, 0.0f);
    m_fJumpActionRate = item->getFloat("fJumpActionRate", 1, 0.0f);
    m_fDownActionRate = item->getFloat("fDownActionRate", 1, 0.0f);
}

void CRVSpriteFightQuorwynWake::changeFightAction() {
    CRVSpriteFightHeavy::changeFightAction();
    instantMove();
}

void CRVSpriteFightQuorwynWake::instantMove() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const float prepare = unit->getFrameToTimeWithRate(m_fJumpPrepareFrame);
    const float jump = unit->getFrameToTimeWithRate(m_fJumpFrame);
    const float hang = unit->getFrameToTimeWithRate(m_fJumpHangFrame);
    const float down = unit->getFrameToTimeWithRate(m_fJumpDownFrame);
    // Heights are in tiles. With tiles 40 high and a jump height of 3, the host rises 120, sinks 2
    // while it hangs and then returns to the stored start, whatever the earlier moves added up to.
    const float tile = battleTileSize().height;
    const Point start = unit->getPosition();
    m_bJumping = true;
    // An end of the wake action before this leap belongs to an earlier one.
    m_bActionEnded = false;
    unit->startInAir();
    unit->stopActionByTag(kLeapTag);
    // Runs on the host, which owns the module.
    engine::WeakRef<CRVSpriteFightQuorwynWake> self(this);
    engine::WeakRef<lua_CRVSpriteAI> jumper(unit);
    engine::Action* leap = engine::Sequence::create(
        {engine::DelayTime::create(prepare),
         heroEaseOut(engine::MoveBy::create(jump, Point(0, m_fJumpHigh * tile)), m_fJumpActionRate),
         engine::MoveBy::create(hang, Point(0, -0.05f * tile)),
         heroEaseIn(engine::MoveTo::create(down, start), m_fDownActionRate),
         engine::CallFunc::create([jumper] {
             if (lua_CRVSpriteAI* u = jumper.get()) u->endInAir();
         }),
         engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->endJumping();
         })});
    leap->setTag(kLeapTag);
    unit->runAction(leap);
}

// While the leap runs the attack keeps playing.
void CRVSpriteFightQuorwynWake::endFightActionNotify(int action) {
    // During the leap the base class is not told of the end; it is only noted, and endJumping acts
    // on it.
    if (!m_bJumping) CRVSpriteFightHeavy::endFightActionNotify(action);
    m_bActionEnded = true;
}

void CRVSpriteFightQuorwynWake::endJumping() {
    m_bJumping = false;
    // If the action still plays, its own end notice reaches the base class later, now that the
    // leap is over.
    if (!m_bActionEnded) return;
    setPlayingFightingAction(false);
    m_bActionEnded = false;
}

Point CRVSpriteFightQuorwynWake::getWeaponShootPosition() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    Point at(unit->getPositionX(), 0);
    // Looks for targets before the list is read. The weapon then lands 1.5 tile widths short of
    // the first one: with tiles 40 wide and a target at 400, at 340 for a host facing right.
    // Without a target it uses the host's own x.
    checkRealTargetFromEye();
    CRVSpriteTargetList* list = getPreTarget();
    if (lua_CRVSpriteAI* first = list ? list->get() : nullptr)
        at.x = first->getPositionX() - unit->transNumByAttackDir(1.5f * battleTileSize().width);
    return at;
}

// A leap cut short leaves the host on the ground rules again.
void CRVSpriteFightQuorwynWake::reset() {
    CRVSpriteFightHeavy::reset();
    lua_CRVSpriteAI* unit = host();
    // Stopping the leap skips its closing steps, so endInAir is called by hand, and only if a leap
    // was still running.
    if (unit && unit->getActionByTag(kLeapTag)) {
        unit->stopActionByTag(kLeapTag);
        unit->endInAir();
    }
    m_bJumping = false;
    m_bActionEnded = false;
}
