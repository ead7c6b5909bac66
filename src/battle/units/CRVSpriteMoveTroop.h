#pragma once

#include "src/battle/units/CRVSpriteMoveVector.h"

#include <cstdint>

class CRVGangUp;
class CRVTroopRole;

// The movement of a soldier, hero or monster inside its team: it marches
// with its formation, closes in on the enemy until it stands inside its
// confront distance, wanders back and forth while confronting, falls back
// behind a friend that fills a gap, refills its own place and makes its
// entrance into the battle. Move statuses:
//   1 march, 2 close, 3 walk back to the formation place, 4 confront,
//   5 stop, 6 fill the place, 7 prepare (run forward), 8 none (regress),
//   9, 10, 11 the three entrances.
// Positions are in the battle map's space, W and H the tile size; "along
// the side" multiplies by the unit's side.
class CRVSpriteMoveTroop : public CRVSpriteMoveVector {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTroop)

    enum {
        enumMarch = 1,
        enumClose,
        enumMoveBack,
        enumConfront,
        enumStop,
        enumFill,
        enumPrepare,
        enumNone,
        enumEntrance1,
        enumEntrance2,
        enumEntrance3
    };

    CRVSpriteMoveTroop();
    ~CRVSpriteMoveTroop() override;

    // --- overrides of the mover ---
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void recover() override;
    void setMoveDestn(engine::Node* node, const engine::Point* point, SpeedSource source,
                      int status) override;
    void setMoveStatus(int status) override;
    void setCloseTarget(lua_CRVSpriteAI* unit, int mode) override;
    bool hasTargetCloseEnough() override;
    float checkDistanceToDestn(const engine::Point& from, const engine::Point& to) override;
    bool checkIsArrive(float distance) override { return distance <= m_fArrivalThreshold; }
    void variableSpeed(float distance) override;
    void updateByVector(float dt) override;
    void onExit() override;

    // --- virtual, in slot order ---
    virtual void resetFlag();
    virtual void march();
    virtual void moveBack();
    virtual lua_CRVSpriteAI* getRealCloseTarget();
    virtual void close(int status);
    virtual void confront(int status);
    virtual bool confrontPropel() { return confrontPropel(0.6f, 0.1f, 1.5f); }
    virtual int confrontNormal() { return confrontNormal(0.194f, 35, 20); }
    virtual bool regress(int status);
    virtual lua_CRVSpriteAI* getNearTarget();
    virtual bool isCrossTeamTargetHead(lua_CRVSpriteAI*& out);
    virtual bool hasTargetForClose(lua_CRVSpriteAI*& out);
    virtual void fitTargetDirection(lua_CRVSpriteAI* unit);
    virtual int checkTargetInCloseDistance(lua_CRVSpriteAI* unit);
    // The arrival handler of a close.
    virtual void closeEnd();

    // --- the steps the variants share ---
    bool confrontPropel(float a, float b, float x);
    int confrontNormal(float x, float c, float d);
    int confrontCircle(float a, float b, float c, float d);
    void prepare();
    void fill();
    bool mustWaitForFillGap(lua_CRVSpriteAI* unit);
    bool mustWaitForTarget(lua_CRVSpriteAI* unit);
    static bool isMidBackTarget(lua_CRVSpriteAI* unit);
    bool isCloseTargetFarThanDistance(float tiles);
    // The x of the unit's edge facing this mover's direction (rx 0) or its
    // far edge (rx 1); a null unit asserts.
    float getNearPosX(lua_CRVSpriteAI* unit, float rx) const;
    engine::Point getNearPos(lua_CRVSpriteAI* unit, float rx) const;
    engine::Point halfRun(float k) const;
    engine::Point halfRun(float d, float n) const;
    void setVariableEaseIn(float seconds);
    engine::Point correctForArriveByConfront(engine::Point off, const engine::Point& q);
    void setEnableRegress(bool enable) { m_bEnableRegress = enable; }
    bool getEnableRegress() const { return m_bEnableRegress; }

    // --- entrances (statuses 9, 10, 11) ---
    void entrance_1();
    void entrance_2();
    void entrance_3();
    void entranceEnd();

    // --- what the tests and variants read ---
    int getAppliedStatus() const { return m_nAppliedStatus; }
    float getWanderAngle() const { return m_fWanderAngle; }
    void setWanderAngle(float degrees) { m_fWanderAngle = degrees; }
    int getCloseMode() const { return m_nCloseMode; }
    lua_CRVSpriteAI* getCloseTarget() const;
    int getConfrontDirection() const { return m_nConfrontDirection; }
    int getPendingConfrontDirection() const { return m_nPendingConfrontDirection; }
    float getArrivalThreshold() const { return m_fArrivalThreshold; }
    bool isRegressing() const { return m_bRegressing; }
    float getEaseOutRange() const { return m_fEaseOutRange; }

protected:
    void runStatus(int status);
    void regressEnd();
    void fillEnd();
    // The unit's team and what the mover reads of it (neutral without one).
    CRVGangUp* team() const;
    lua_CRVSpriteAI* teamTargetHead() const;
    lua_CRVSpriteAI* teamInvader() const;
    lua_CRVSpriteAI* teamHead() const;
    lua_CRVSpriteAI* teamFlagman() const;
    engine::Point teamSpeed() const;
    bool isBackInTeam();
    // Towards a point of the team's space (the unit's parent without a team).
    void setMoveToTeam(const engine::Point& point, bool useTeamSpeed, int status);
    engine::Point getRootTeamEndPos() const;
    // The role part of the host, or null.
    CRVTroopRole* role() const;
    bool askForWaitingStatus(lua_CRVSpriteAI* unit) const;
    bool askForNoWaitStatus(lua_CRVSpriteAI* unit) const;
    bool isMakingEntrance(lua_CRVSpriteAI* unit) const;
    void changeActionToward(int actionId);
    void changeAction(int actionId);
    // Along the unit's side.
    float alongSide(float x) const;
    int side() const;
    // The unit's collision box 0 in map space.
    engine::Rect hostBox() const;
    float confrontMin() const;
    float confrontMax() const;

    int m_nAppliedStatus = -1;
    float m_fWanderAngle = 0;
    bool m_bWanderStep = false;
    float m_fEaseOutRange = 0;
    engine::Point m_minSpeed;
    float m_fEaseInLength = 0;
    float m_fEaseTime = 0;
    bool m_bRetreat = false;
    engine::RefPtr<lua_CRVSpriteAI> m_closeTarget;
    int64_t m_lCloseTargetID = 0; // the target's unit id when it was stored
    int m_nCloseMode = 0;
    bool m_bRegressing = false;
    int m_nPendingConfrontDirection = 0;
    int m_nConfrontDirection = 0;
    bool m_bStandForward = false;
    bool m_bStandBackward = false;
    bool m_bWandering = false;
    float m_fArrivalThreshold = 0.1f;
    bool m_bEnableRegress = true;
};
