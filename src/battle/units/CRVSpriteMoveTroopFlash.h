#pragma once

#include "src/battle/units/CRVSpriteMoveTroop.h"
#include "src/battle/units/TimeDelay.h"

// The troop movement of units that teleport: before its first fight such
// a unit picks a target in the enemy's back rows, plays Flash in place for
// "fFlashFrame" animation frames and then stands next to the target; a
// back-row target too far for a teleport is run at instead. It never
// falls back behind a friend.
class CRVSpriteMoveTroopFlash : public CRVSpriteMoveTroop {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTroopFlash)

    // Where and at which z order a teleport ends.
    class CloseDelayData : public engine::Object {
    public:
        static CloseDelayData* create(const engine::Point& point, int zOrder);
        engine::Point point;
        int zOrder = 0;
    };

    ~CRVSpriteMoveTroopFlash() override;

    bool isFlash() const override { return true; }
    bool regress(int) override { return false; }
    bool isCrossTeamTargetHead(lua_CRVSpriteAI*& out) override;
    void onFightFinish() override;
    int confrontNormal() override { return CRVSpriteMoveTroop::confrontNormal(0.14f, 40, 40); }
    using CRVSpriteMoveTroop::confrontNormal;
    bool hasTargetForClose(lua_CRVSpriteAI*& out) override;
    void close(int status) override;
    void update(float dt) override;
    void reset() override;
    void onExit() override;

    static bool isBackCorps(lua_CRVSpriteAI* unit);
    bool isDirectToBackCorps(lua_CRVSpriteAI* unit);
    bool isGetToFlash(lua_CRVSpriteAI* unit);
    void flash(TimeDelay* delay);
    void setCloseDelay(TimeDelay* delay);
    TimeDelay* getCloseDelay() const { return m_delay.get(); }
    bool hasFoughtOnce() const { return m_bFoughtOnce; }
    bool isFarTarget() const { return m_bFarTarget; }

private:
    engine::RefPtr<TimeDelay> m_delay;
    bool m_bFoughtOnce = false;
    bool m_bFarTarget = false;
};
