#pragma once

#include "src/battle/skills/CRVSpriteFightScatter.h"

// The archers' wake: once its wake animation is over every waking archer
// jumps to its own place on arcs around the target, shoots a fan from
// there during its loop action and comes back. The archers of both sides
// share one counter of the places taken: the inner arc holds five, every
// further arc one more than the one before, and the places of an arc are
// filled from its middle outwards. The counter belongs to the battle: it is
// cleared when a battle starts and when its pools are cleaned.
class CRVSpriteFightArcherWake : public CRVSpriteFightScatter {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightArcherWake)

    // The places taken: archers in their wake now, the outermost arc (from
    // 0) and the range of counts that arc holds.
    struct WakeCount {
        int count = 0;
        int ring = 0;
        int ringStart = 0;
        int ringEnd = 0;
    };

    void reset() override;
    void onExit() override;
    void interrupt() override;
    void onRealFight() override;
    void closeWake() override;
    BehaviorTree::BehaviorTreeNode* initWaitingFinishBTNode() override;

    static void addArcherWakeCount(WakeCount& c);
    static void subArcherWakeCount(WakeCount& c);
    // The shared counter, and its clearing at a battle's start and end.
    static const WakeCount& getArcherWakeCountData() { return m_stWakeCountArmy; }
    static void resetArcherWakeCount() { m_stWakeCountArmy = WakeCount(); }

    // Once per wake, respectively only when this archer added itself.
    void addArcherWakeCount();
    void subArcherWakeCount();
    // The angle (degrees) of the place the counter's last archer takes.
    float getInstantMoveDegrees() const;
    // The distance of the outermost arc's places from the centre p.
    float getInstantMoveRadius(const engine::Point& p) const;
    void instantMove();
    void backInPlace();

    bool isCounted() const { return m_bCounted; }
    const engine::Point& getSavedPosition() const { return m_savedPosition; }

private:
    static WakeCount m_stWakeCountArmy;

    engine::Point m_savedPosition;
    bool m_bCounted = false;
};
