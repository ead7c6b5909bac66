/*
 * Moves a waking archer to a numbered place on arcs in the air, turns it to its aim for each hit,
 * and puts it back. instantMove takes the place by raising the static counter shared by the
 * archers, then works out angle and radius from that counter. m_bCounted remembers whether this
 * archer holds a place, so closeWake, interrupt, onExit and reset can all try to give it back and
 * only the first one counts.
 */
#include "src/battle/skills/CRVSpriteFightArcherWake.h"

#include "engine/base/Assert.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"

#include <cmath>

using engine::Point;
using namespace BehaviorTree;

namespace {

constexpr int kWakeLoop = 14;
constexpr int kWakeEnd = 15;
constexpr float kRadiansPerDegree = 0.017453292f;

} // namespace

CRVSpriteFightArcherWake::WakeCount CRVSpriteFightArcherWake::m_stWakeCountArmy;

// ringStart and ringEnd bound the counts on the outermost arc; arc 0 holds counts 1 to 5. The
// sixth archer exceeds ringEnd 5, which gives ringStart 5, ringEnd 5 + 0 + 6 = 11 and ring 1. The
// twelfth opens arc 2 with counts 12 to 18.
void CRVSpriteFightArcherWake::addArcherWakeCount(WakeCount& c) {
    c.count += 1;
    if (c.ringEnd == 0) c.ringEnd = 5;
    if (c.ringEnd < c.count) {
        c.ringStart = c.ringEnd;
        c.ringEnd = c.ringEnd + c.ring + 6;
        c.ring += 1;
    }
}

// Undoes the step up exactly: going from 12 to 11 with ring 2 gives ringEnd 11, ringStart 11 - 4 -
// 2 = 5 and ring 1. The new ringStart needs the old ring, so ring is lowered last.
void CRVSpriteFightArcherWake::subArcherWakeCount(WakeCount& c) {
    if (c.count <= 0) return;
    c.count -= 1;
    if (c.ring > 0 && c.count <= c.ringStart) {
        c.ringEnd = c.ringStart;
        c.ringStart = c.ringStart - 4 - c.ring;
        c.ring -= 1;
    }
}

void CRVSpriteFightArcherWake::addArcherWakeCount() {
    if (m_bCounted) return;
    addArcherWakeCount(m_stWakeCountArmy);
    m_bCounted = true;
}

void CRVSpriteFightArcherWake::subArcherWakeCount() {
    if (!m_bCounted) return;
    subArcherWakeCount(m_stWakeCountArmy);
    m_bCounted = false;
}

float CRVSpriteFightArcherWake::getInstantMoveDegrees() const {
    const WakeCount& c = m_stWakeCountArmy;
    ENGINE_ASSERT(c.count >= 1, "getInstantMoveDegrees ! wake count should be add first");
    // One more than the arc's places, so that angle 0 and the full spread stay free. The first
    // archer gets 1 * 160 / 6, about 27 degrees.
    const int capacity = c.ringEnd - c.ringStart + 1;
    if (capacity < 1) return 0;
    int i = c.count - c.ringStart;
    // Outer arcs fill from the middle: on arc 1, with capacity 7, counts 6 to 11 give i = 3, 4, 2,
    // 5, 1, 6. Arc 0 is filled in plain order.
    if (c.ring > 0) i = capacity / 2 + (i % 2 != 0 ? -(i / 2) : i / 2);
    return static_cast<float>(i) * static_cast<float>(160 + 4 * c.ring) / static_cast<float>(capacity);
}

float CRVSpriteFightArcherWake::getInstantMoveRadius(const Point& p) const {
    const int ring = m_stWakeCountArmy.ring;
    // The base radius lies halfway between p.y and five tile widths. With a tile width of 100 and
    // p.y 100, b is 200 and the radius 300; arc 2 adds 2 * 0.45 * 200 = 180.
    const float b = (5 * battleTileSize().width - p.y) * 0.5f;
    return b + p.y + (ring >= 1 ? static_cast<float>(ring) * 0.45f * b : 0.0f);
}

void CRVSpriteFightArcherWake::instantMove() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Must precede the angle and radius below, which describe the last place taken.
    addArcherWakeCount();
    m_savedPosition = unit->getPosition();
    Point p;
    if (lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr) {
        p = target->getCollisionPos(0, Point(0.5f, 0.5f), false);
        m_newTargetPos = p;
    } else if (m_newTargetPos.x == 0 && m_newTargetPos.y == 0) {
        p = Point(unit->getPositionX() + unit->transNumByAttackDir(3 * battleTileSize().width),
                  unit->getGroundHeight());
        m_newTargetPos = p;
    } else {
        p = m_newTargetPos;
    }
    const float r = getInstantMoveRadius(p);
    const float a = getInstantMoveDegrees() * kRadiansPerDegree;
    // An angle under 90 degrees puts the archer short of p in the direction it faces, a larger one
    // beyond p.
    const float x = unit->isFaceTowardRight() ? p.x - r * std::cos(a) : p.x + r * std::cos(a);
    unit->setPosition(Point(x, r * std::sin(a)));
    unit->startInAir();
    m_fAttackFrameTime = 0.01f;
}

void CRVSpriteFightArcherWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    const Point aim = target ? target->getCollisionPos(0, Point(0.5f, 0.5f), false) : m_newTargetPos;
    setAimPoint(aim);
    unit->setRotation(getDegreesFromDstnToPos(aim, unit->getCollisionPos(0, Point(0.5f, 0.5f), false)));
    CRVSpriteFightScatter::onRealFight();
}

void CRVSpriteFightArcherWake::backInPlace() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->setRotation(0);
    unit->setPosition(m_savedPosition);
    unit->endInAir();
}

// Once the wake animation is over: jump out, shoot during the loop
// action, come back with the wake's end action, then end as any attack.
BehaviorTreeNode* CRVSpriteFightArcherWake::initWaitingFinishBTNode() {
    using Agent = CRVSpriteFightAI;
    using Self = CRVSpriteFightArcherWake;
    // setPlayingFightingAction(true) precedes each action change, or the wait that follows would
    // pass at once.
    auto* node = new SequentialNode();
    node->addChild(
            new WaitForSignalFunction<Agent>([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { static_cast<Self*>(a)->instantMove(); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeSpriteAction(kWakeLoop); }))
        ->addChild(
            new WaitForSignalFunction<Agent>([](Agent* a) { return a->isPlayingFightingAction(); }, false))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { static_cast<Self*>(a)->endScattering(); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { static_cast<Self*>(a)->backInPlace(); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeSpriteAction(kWakeEnd); }))
        ->addChild(CRVSpriteFightScatter::initWaitingFinishBTNode());
    return node;
}

void CRVSpriteFightArcherWake::interrupt() {
    CRVSpriteFightScatter::interrupt();
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    unit->setRotation(0);
    unit->setPositionY(unit->getGroundHeight());
    unit->endInAir();
    unit->setFillGap(true);
    subArcherWakeCount();
}

void CRVSpriteFightArcherWake::closeWake() {
    subArcherWakeCount();
    CRVSpriteFightScatter::closeWake();
}

void CRVSpriteFightArcherWake::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) subArcherWakeCount();
    CRVSpriteFightScatter::onExit();
}

// A recycled archer leaves its place on the arcs.
void CRVSpriteFightArcherWake::reset() {
    CRVSpriteFightScatter::reset();
    subArcherWakeCount();
    m_savedPosition = Point();
}
