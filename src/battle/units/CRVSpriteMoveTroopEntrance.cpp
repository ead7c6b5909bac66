// The troop mover's three entrances into the battle: walking in from the
// screen edge behind the unit, dropping from the top of the screen, and
// jumping in from below it. Each draws one value of the battle generator.
#include "engine/actions/Actions.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/CRVTroopRole.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;

namespace {

// The screen's lower left and upper right corners in the map's space.
void screenInMap(Point& lowerLeft, Point& upperRight) {
    const engine::Size win = engine::Director::sharedDirector()->getWinSize();
    lowerLeft = Point();
    upperRight = Point(win.width, win.height);
    // Without a map the corners stay in window coordinates.
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) {
        lowerLeft = map->convertToNodeSpace(lowerLeft);
        upperRight = map->convertToNodeSpace(upperRight);
    }
}

engine::FiniteTimeAction* call(std::function<void()> function) {
    return engine::CallFunc::create(std::move(function));
}

// The host's armature animation only.
void pauseAnimation(lua_CRVSpriteAI* unit, bool pause) {
    engine::ArmatureAnimation* animation = unit->getAnimation();
    if (!animation) return;
    if (pause)
        animation->pause();
    else
        animation->resume();
}

} // namespace

// Puts the unit one body width outside the edge behind it, keeping its y, and leaves the walk to
// the per-frame movement. Without a unit it returns before BF_rand, so no value is drawn.
void CRVSpriteMoveTroop::entrance_1() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    changeAction(0);
    if (CRVTroopRole* r = role()) r->showShadow(true);
    Point lowerLeft, upperRight;
    screenInMap(lowerLeft, upperRight);
    const float width = hostBox().size.width;
    const float x = m_nDirection < 1 ? upperRight.x + width : lowerLeft.x - width;
    unit->setPosition(Point(x, unit->getPositionY()));
    // For a non-negative r the factor runs from 0.9 to 1.1 in steps of 0.02: r = 25 gives 25 % 11
    // = 3, so 1 + 0.06 - 0.1 = 0.96.
    const int r = BF_rand();
    setMoveSpeed(halfRun(1.0f + static_cast<float>(r % 11) * 0.02f - 0.1f));
    setMoveToTeam(unit->getSortiePos(nullptr), false, enumEntrance1);
    // The arrival code in CRVSpriteMoveVector::arriveDestn clears this handler and then calls it,
    // so entranceEnd runs once per entrance.
    m_pArrivalHandler = static_cast<ArrivalHandler>(&CRVSpriteMoveTroop::entranceEnd);
}

// Runs the whole drop as one action sequence instead of a move destination, so entranceEnd is
// called by the last step and not by an arrival.
void CRVSpriteMoveTroop::entrance_2() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    changeAction(20);
    if (CRVTroopRole* r = role()) r->showShadow(true);
    Point lowerLeft, upperRight;
    screenInMap(lowerLeft, upperRight);
    const Point sortie = unit->getSortiePos(unit->getParent());
    // The landing height is the unit's present y, so it must be read before the next line lifts
    // the unit to the top of the screen.
    const Point target(sortie.x, unit->getPositionY());
    unit->setPosition(Point(sortie.x, upperRight.y));
    const int r = BF_rand();
    // Gives 0.3 to 0.5 seconds for a non-negative r. The shortest fall is still longer than the
    // 0.1 second delay below, so the animation is paused before the step that resumes it.
    const float t = 0.4f + static_cast<float>(r % 11) * 0.02f - 0.1f;
    // The callback keeps its own reference, because the parameter is used only after the fall,
    // long after this method has returned.
    engine::RefPtr<CRVJumpParam> jump(CRVJumpParam::create(1, -1));
    unit->runAction(engine::Sequence::create({
        call([unit] { unit->startInAir(); }),
        engine::Spawn::create({
            engine::Sequence::create(
                {engine::DelayTime::create(0.1f), call([unit] { pauseAnimation(unit, true); })}),
            engine::EaseIn::create(engine::MoveTo::create(t, target), 1),
        }),
        call([unit] { pauseAnimation(unit, false); }),
        call([unit, jump] { unit->addJumpEffect(jump.get()); }),
        engine::DelayTime::create(0.5f),
        call([unit] { unit->endInAir(); }),
        call([this] { entranceEnd(); }),
    }));
    m_nMoveStatus = enumEntrance2;
}

void CRVSpriteMoveTroop::entrance_3() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    unit->setActionRateFactor(1.3f);
    if (CRVTroopRole* r = role()) r->showShadow(false);
    Point lowerLeft, upperRight;
    screenInMap(lowerLeft, upperRight);
    // The jump ends where the unit stands now, so this must be read before the unit is moved below
    // the screen.
    const Point target = unit->getPosition();
    const Point sortie = unit->getSortiePos(unit->getParent());
    // Starts two tiles behind the sortie point: with direction 1, sortie x 300 and tiles 40 wide,
    // x is 300 - 80 = 220.
    unit->setPosition(Point(sortie.x - static_cast<float>(m_nDirection) * 2 * tileSize().width,
                            lowerLeft.y - hostBox().size.height));
    // The scales are saved before the enlargement, so ScaleTo brings back exactly these values,
    // including a negative one used for mirroring.
    const float scaleX = unit->getScaleX(), scaleY = unit->getScaleY();
    unit->setScaleX(scaleX * 1.5f);
    unit->setScaleY(scaleY * 1.5f);
    const int r = BF_rand();
    // Gives 0.7 to 0.8 seconds for a non-negative r.
    const float t = 0.7f + static_cast<float>(r % 11) * 0.01f;
    engine::RefPtr<CRVJumpParam> jump(CRVJumpParam::create(1, -1));
    // The jump, the shrinking, the tint and the delay before the landing effect all share t.
    // Changing one duration alone would let the effect play before or after the touchdown.
    unit->runAction(engine::Spawn::create({
        engine::EaseOut::create(engine::JumpTo::create(t, target, 3 * tileSize().height, 1), 1.25f),
        engine::ScaleTo::create(t, scaleX, scaleY),
        engine::TintTo::create(t, 255, 255, 255),
        engine::Sequence::create({
            call([unit] { unit->startInAir(); }),
            call([unit] { unit->changeAction(16); }),
            engine::DelayTime::create(t),
            call([unit, jump] { unit->addJumpEffect(jump.get()); }),
            call([unit] { unit->endInAir(); }),
            call([this] { entranceEnd(); }),
        }),
    }));
    m_nMoveStatus = enumEntrance3;
}

// Common end of the three entrances. It takes back the 1.3 action rate of entrance_3 by restoring
// the rate of the initial record, or 1 when there is none.
void CRVSpriteMoveTroop::entranceEnd() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    const CRVDataSprite* initial = unit->getInitialRecord();
    unit->setActionRateFactor(initial ? initial->getActionRateFactor() : 1.0f);
    if (CRVTroopRole* r = role())
        r->enterBattle(-2);
    else
        changeAction(2);
}
