// The control module's routines of the statuses that move a unit through
// space: jump, evade, impact, repel, jacked, upthrow and fall. Each runs
// one control action whose last step stops the status.
#include "src/battle/units/CRVSpriteControlled.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cmath>

using engine::Point;

namespace {

// Readable values for the `up` argument of unitAddJumpEffect, which turns true into effect kind 0
// and false into kind 1.
constexpr bool kUp = true;
constexpr bool kFall = false;

// Mirrors a distance for a unit that does not face right. Direction 1 keeps x and every other
// value, 0 included, negates it: 70 stays 70 for direction 1 and becomes -70 for -1.
float byDirection(int direction, float x) {
    return direction == 1 ? x : -x;
}

engine::FiniteTimeAction* delay(float seconds) {
    return engine::DelayTime::create(seconds);
}

// A start spread over 0 .. 0.2 s, so that a column does not move as one.
engine::FiniteTimeAction* randomStartDelay() {
    return delay(static_cast<float>(BF_rand() % 21) * 0.01f);
}

} // namespace

// --- jump ---

void CRVSpriteControlled::jump(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    remandWakeButton(true);
    // The shape is read once here. The steps below run later, so they take the dust flag by value
    // and not by a reference to this local.
    const JumpShape jump = jumpShape();
    const bool dust = jump.dust;
    // The animation is looked up at the moment a step runs, and a unit that has none at that time
    // is passed over.
    auto pauseAnimation = [unit](bool pause) {
        if (engine::ArmatureAnimation* animation = unit->getAnimation())
            pause ? animation->pause() : animation->resume();
    };
    // The two upward moves are undone by one downward move of their sum, so the jump ends at the
    // height it began: a rise of 60 and a top of 20 come down by 80. During the descent the kDown
    // picture plays for 0.1 s and is then frozen. The resume step stands after the Spawn, so the
    // animation is released before the standby action is asked for.
    runControlAction(engine::Sequence::create({
        randomStartDelay(),
        playAction(kJump),
        delay(jump.prepare),
        call([this, unit, dust]() { dust ? unitAddJumpEffect(kUp, -1) : unit->startInAir(); }),
        engine::EaseIn::create(engine::MoveBy::create(jump.climb, Point(0, jump.rise)), 1),
        playAction(kHang),
        engine::EaseIn::create(engine::MoveBy::create(jump.hang, Point(0, jump.top)), 1),
        engine::Spawn::create({
            playAction(kDown),
            engine::Sequence::create({delay(0.1f), call([pauseAnimation]() { pauseAnimation(true); })}),
            engine::EaseIn::create(engine::MoveBy::create(jump.climb, Point(0, -(jump.rise + jump.top))), 1),
        }),
        call([pauseAnimation]() { pauseAnimation(false); }),
        call([this, unit, dust]() { dust ? unitAddJumpEffect(kFall, -1) : unit->endInAir(); }),
        delay(0.5f),
        playAction(kStandby),
        stopStep(status),
    }));
}

// The jump goes on to its landing when the status is stopped earlier.
void CRVSpriteControlled::jump_end(CRVStateShip* status) {
    endControl(status, false, true);
}

// --- evade ---

void CRVSpriteControlled::evade(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    remandWakeButton(true);
    // The power is the dash length in tiles and the speed is in tiles per second. A power of 2
    // with a speed of 4 gives a dash of 2 tiles in 0.5 s, a wait of 0.3 s and a return of 0.5 s.
    const float power = configPoint("ptDodgePower").x;
    const float speed = configPoint("ptDodgeVector").x;
    // Without a dodge speed the unit dashes nowhere.
    const float duration = std::fabs(speed) > 1.1920929e-7f ? power / speed : 0.0f;
    // The minus sign sends the dash against the unit's own side value: with side 1, a power of 2
    // and tiles 100 wide, dx is -200.
    const float dx = -static_cast<float>(unit->getOffensive()) * tileSize().width * power;
    // Used before each leg, so the unit turns for the dash and turns again for the way back.
    auto turn = [unit]() { unit->turnAround(); };
    runControlAction(engine::Sequence::create({
        randomStartDelay(),
        playAction(kRun),
        call(turn),
        engine::MoveBy::create(duration, Point(dx, 0)),
        delay(0.6f * duration),
        call(turn),
        engine::MoveBy::create(duration, Point(-dx, 0)),
        playAction(kStandby),
        stopStep(status),
    }));
}

void CRVSpriteControlled::evade_end(CRVStateShip* status) {
    endControl(status, true, true);
}

// --- impact ---

void CRVSpriteControlled::impact(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    unit->changeAction(kHit);
    // The negative distance makes the slide go against the attack direction. With tiles 100 wide,
    // a unit of direction 1 slides by -70 and one of direction -1 by +70.
    const float slide = byDirection(unit->getAttackDirection(), -0.7f * tileSize().width);
    runControlAction(engine::Sequence::create({
        engine::EaseOut::create(engine::MoveBy::create(0.25f, Point(slide, 0)), 1.2f),
        stopStep(status),
        call([this]() { unitSetFillGapAsBehindSortie(); }),
    }));
}

void CRVSpriteControlled::impact_end(CRVStateShip* status) {
    endControl(status, true, false);
}

// --- repel ---

void CRVSpriteControlled::repel(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    const engine::Size tile = tileSize();
    const float push = 2.5f * tile.width;
    // A live source pushes along its own attack direction. Without one the unit is thrown against
    // its own side: with tiles 100 wide and side 1, the offset is -250.
    lua_CRVSpriteAI* src = status->getLiveSrc();
    const float offset =
        src ? byDirection(src->getAttackDirection(), push) : -byDirection(unit->getOffensive(), push);
    // The y is the ground height and not the present y, so a unit struck while above the ground
    // still comes down on it.
    Point landing(unit->getPositionX() + offset, unit->getGroundHeight());
    // A friend behind stops the flight at its edge.
    if (CRVSpriteTargetList* behind = queryTarget(unit, 1, 4, Point(-5, -0.5f), Point(0, 0.5f)))
        landing.x = behind->get(0u)->getCollisionPosByDir(0, Point(0, 0.5f), unit->getAttackDirection()).x;
    unit->changeAction(kHit);
    const float duration = getUnifiedRandTime(0.38f);
    // The captured RefPtr keeps the status alive until the landing step has read its source. That
    // step must come before stopStep, while the repel is still in force.
    runControlAction(engine::Sequence::create({
        call([unit]() { unit->startInAir(); }),
        engine::EaseIn::create(engine::JumpTo::create(duration, landing, 0.8f * tile.height, 1), 1.2f),
        call([this, kept = engine::RefPtr<CRVStateShip>(status)]() { repel_impact(kept.get()); }),
        playAction(kStandby),
        stopStep(status),
        call([this]() { unitSetFillGapAsBehindSortie(); }),
        call([unit]() { unit->endInAir(); }),
    }));
}

// The landing hits the friends the repelled unit falls onto.
void CRVSpriteControlled::repel_impact(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!status || !unit) return;
    unitAddJumpEffect(kFall, 2);
    const engine::Size tile = tileSize();
    const engine::Rect box = unit->getCollisionAABB(0);
    // Half the collision box in tiles, because queryTarget multiplies its corners by the tile size
    // again. A box 80 wide on tiles 100 wide gives 0.4, so the search spans 40 to each side of the
    // centre, which is the unit's own box.
    const float hw = box.size.width / (2 * tile.width);
    const float hh = box.size.height / (2 * tile.height);
    CRVSpriteTargetList* under = queryTarget(unit, 1, 4, Point(-hw, -hh), Point(hw, hh));
    if (!under) return;
    // The friends are hurt with the attack values of the unit that caused the repel, so without a
    // live source the landing shows its effect and hurts nobody.
    lua_CRVSpriteAI* src = status->getLiveSrc();
    if (!src) {
        ENGINE_ASSERT(false, "no src in impact of repel?");
        return;
    }
    // Holds the list through the loop, since the hits and status requests below run code of other
    // units while it is still being read.
    engine::RefPtr<CRVSpriteTargetList> kept(under);
    for (unsigned i = 0; i < under->count(); ++i) {
        lua_CRVSpriteAI* friendUnit = under->get(i);
        if (!friendUnit) continue;
        // No fixed addition is given, so the hit carries the source's minimum and maximum attack.
        // The friend is then asked to take the impact status, provided it has a control module
        // among its children.
        unitHit(friendUnit, src, 0, true);
        if (CRVSpriteControlled* other = controlledOf(friendUnit))
            other->askStatus(status_kind::Impact, nullptr);
    }
}

void CRVSpriteControlled::repel_end(CRVStateShip* status) {
    endControl(status, true, false);
}

CRVSpriteTargetList* CRVSpriteControlled::queryTarget(lua_CRVSpriteAI* unit, int typeMark, int unitMask,
                                                      const Point& from, const Point& to) {
    // Finds units in a box around the unit's collision centre. The corners are given in tiles for
    // a unit of attack direction 1, x growing forward. The result is sorted from near to far, and
    // null stands for no eye, no query map or nobody found, so a caller need not test for an empty
    // list.
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    CRVQueryMap* query = CRVQueryMap::current();
    if (!eye || !query) return nullptr;
    // The filter is changed on a copy, so the settings the eye uses for its own queries stay as
    // they are.
    QueryFactor filter = *eye;
    filter.firstOnly = false;
    filter.typeMask = typeMark;
    filter.layerMask = unitMask;
    filter.excluded = unit;
    const engine::Rect box = unit->getCollisionAABB(0);
    const Point centre(box.getMidX(), box.getMidY());
    const bool forward = unit->getAttackDirection() == 1;
    // For the other direction the x range is negated and its ends are swapped, which keeps the
    // lower corner on the left: -5 to 0 becomes 0 to 5. The y values are left alone.
    const Point lowerCorner = forward ? from : Point(-to.x, from.y);
    const Point upperCorner = forward ? to : Point(-from.x, to.y);
    const engine::Size tile = tileSize();
    const Point lower(centre.x + tile.width * lowerCorner.x, centre.y + tile.height * lowerCorner.y);
    const Point upper(centre.x + tile.width * upperCorner.x, centre.y + tile.height * upperCorner.y);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (!list) return nullptr;
    query->querySpriteByPixel(lower, upper, list, filter);
    if (list->empty()) return nullptr;
    CRVSpriteTargetList::SortParam param;
    param.reference = centre;
    // A mask of -1 has every bit set.
    param.priorityLocationMask = -1;
    param.armyMask = -1;
    param.npcMask = -1;
    list->sortFromNearToFar(param);
    return list;
}

// --- jacked ---

void CRVSpriteControlled::jacked(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    remandWakeButton(true);
    unit->changeAction(kRun);
    const engine::Size tile = tileSize();
    const float throwDistance = 3.0f * tile.width;
    lua_CRVSpriteAI* src = status->getLiveSrc();
    // The same choice as in repel, over 3 tiles: along the source's attack direction if it lives,
    // else against the unit's own side.
    const float offset = src ? byDirection(src->getAttackDirection(), throwDistance)
                             : -byDirection(unit->getOffensive(), throwDistance);
    const Point landing(unit->getPositionX() + offset, unit->getGroundHeight());
    unitAddJumpEffect(kUp, 2);
    const float duration = getUnifiedRandTime(1);
    runControlAction(engine::Sequence::create({
        engine::EaseOut::create(engine::JumpTo::create(duration, landing, 3.0f * tile.height, 1), 1.25f),
        call([this]() { unitAddJumpEffect(kFall, 2); }),
        playAction(kStandby),
        stopStep(status),
    }));
    // Called as soon as the throw has begun, whereas impact and repel make this call in a late
    // step of their sequence.
    unitSetFillGapAsBehindSortie();
}

void CRVSpriteControlled::jacked_end(CRVStateShip* status) {
    endControl(status, true, true);
}

// --- upthrow ---

void CRVSpriteControlled::upthrow(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    stopMove();
    unit->changeAction(kHit);
    unitAddJumpEffect(kUp, 2);
    const engine::Size tile = tileSize();
    // The landing point keeps the unit's x, so the throw goes straight up and down.
    const Point ground(unit->getPositionX(), unit->getGroundHeight());
    // The small bounce after the landing goes against the attack direction: -15 for direction 1
    // with tiles 100 wide.
    const float back = -byDirection(unit->getAttackDirection(), 0.15f * tile.width);
    // A high throw of 0.55 s is followed by the landing step and then by a low bounce of 0.18 s.
    // The damage therefore falls at the first touch of the ground, before the bounce.
    runControlAction(engine::Sequence::create({
        engine::EaseInOut::create(engine::JumpTo::create(0.55f, ground, 2.4f * tile.height, 1), 0.4f),
        call([this, kept = engine::RefPtr<CRVStateShip>(status)]() { upthrow_down(kept.get()); }),
        engine::JumpBy::create(0.18f, Point(back, 0), 0.18f * tile.height, 1),
        playAction(kStandby),
        stopStep(status),
    }));
}

// Landing costs an ordinary unit 2 % of its configured HP.
void CRVSpriteControlled::upthrow_down(CRVStateShip*) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    unitAddJumpEffect(kFall, -1);
    unit->changeAction(kDown);
    // A boss shows the landing but takes no damage from it.
    if (isBoss()) return;
    // The share is taken from the initial record and not from the present HP, so repeated throws
    // cost the same. The present HP serves only when there is no record.
    const CRVDataSprite* initial = unit->getInitialRecord();
    const int hp = initial ? initial->getHP() : unit->getHP();
    // The cast drops the fraction: 1240 HP give 24.8 and cost 24, and fewer than 50 HP cost 0.
    // There is no attacker, so the fixed amount is the only damage handed over.
    unitHit(unit, nullptr, static_cast<int>(static_cast<float>(hp) * 0.02f), false);
}

void CRVSpriteControlled::upthrow_end(CRVStateShip* status) {
    endControl(status, true, false);
}

// --- fall ---

void CRVSpriteControlled::fall(CRVStateShip* status) {
    lua_CRVSpriteAI* unit = unitFor(status);
    if (!unit) return;
    remandWakeButton(true);
    const float ground = unit->getGroundHeight();
    const float height = unit->getPositionY() - ground;
    const engine::Size tile = tileSize();
    // A unit that is not in the air, or is less than a tenth of a tile width above the ground, is
    // put on the ground at once and no action is started. With tiles 100 wide this covers heights
    // below 10.
    if (!unit->isInAir() || height < tile.width / 10) {
        unit->endInAir();
        unit->setPosition(Point(unit->getPositionX(), ground));
        // Keeps the status alive until its own stop() has returned.
        engine::RefPtr<CRVStateShip> kept(status);
        kept->stop();
        return;
    }
    stopMove();
    // A time of zero or more in the status is used as it is. A negative one means a drop at 0.25 s
    // per tile of height, so 200 above the ground with tiles 100 high takes 0.5 s.
    const float duration = status->getTime() >= 0 ? status->getTime() : height / tile.height * 0.25f;
    // An earlier drop is removed first, so that two of them never move the unit together.
    unit->stopActionByTag(kFallActionTag);
    engine::FiniteTimeAction* drop = engine::Sequence::create({
        engine::EaseIn::create(engine::MoveTo::create(duration, Point(unit->getPositionX(), ground)), 2.8f),
        call([unit]() { unit->endInAir(); }),
        call([this]() { unitAddJumpEffect(kFall, 2); }),
        stopStep(status),
    });
    // The drop runs on the unit itself and not through runControlAction, so the tag is the handle
    // by which fall and fall_end find it.
    drop->setTag(kFallActionTag);
    unit->runAction(drop);
}

void CRVSpriteControlled::fall_end(CRVStateShip* status) {
    // The tagged drop has to be stopped here by hand, because it was not started as the control
    // action.
    if (lua_CRVSpriteAI* unit = getUnit()) unit->stopActionByTag(kFallActionTag);
    endControl(status, false, true);
}
