#pragma once

#include "src/battle/units/CRVSpriteModule.h"

#include "engine/base/Geometry.h"
#include "src/core/factory/DynamicClassFactory.h"

#include <functional>

// The movement module ("sMove"): moves its host every frame by a speed
// vector in tiles per second, optionally towards a destination (a point in
// a node's space, or a point in world space without a node), stops on
// arrival and reports it. The move status is 0 stopped and 1 moving; the
// troop movers use further values and -1 is invalid.
class CRVSpriteMoveVector : public CRVSpriteModule {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveVector)

    // Added to the speed along the module's direction (a team's speed).
    using SpeedSource = std::function<engine::Point()>;
    // A member of the module, run once on arrival.
    using ArrivalHandler = void (CRVSpriteMoveVector::*)();
    using ArriveNotice = void (engine::Object::*)();

    CRVSpriteMoveVector();

    // --- module slots ---
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void stop() override;
    void setDirection(int direction) override;

    // --- virtual, in slot order ---
    virtual bool isOutOfDistance();
    virtual engine::Point getMoveSpeed() { return m_speed; }
    virtual void setMoveDestn(engine::Node* node, const engine::Point* point, SpeedSource source, int status);
    virtual void setMoveStatus(int status) { m_nMoveStatus = status; }
    virtual bool isRemote() const { return false; }
    virtual bool isRush() const { return false; }
    virtual bool isTank() const { return false; }
    virtual bool isFlash() const { return false; }
    virtual void setCloseTarget(lua_CRVSpriteAI*, int) {}
    virtual void onFightFinish() { setCloseTarget(nullptr, 0); }
    virtual bool hasTargetCloseEnough() { return false; }
    // Whether to move this frame (false on arrival).
    virtual bool checkDestn();
    virtual engine::Point getDestnPositionInMap();
    virtual float checkDistanceToDestn(const engine::Point& from, const engine::Point& to);
    virtual bool checkIsArrive(float distance);
    // distance in pixels, -1 without a destination.
    virtual void variableSpeed(float distance);
    virtual void updateByVector(float dt);
    virtual void setMoveSpeed(const engine::Point& speed);

    void update(float dt) override;

    void go();
    void runs();
    void stopMoveDestnAndSpeed();
    void setMoveDirection(int direction) { m_nMoveDirection = direction; }
    int getMoveDirection() const { return m_nMoveDirection; }
    int getMoveStatus() const { return m_nMoveStatus; }
    void setMoveArriveNotice(engine::Object* target, ArriveNotice notice);
    void setArrivalHandler(ArrivalHandler handler) { m_pArrivalHandler = handler; }
    bool isMovingDestn() const { return m_destnNode.get() != nullptr; }
    bool isMoving() const { return m_nMoveStatus > 0; }
    void setEnableMove(bool enable) { m_bEnableMove = enable; }
    bool getEnableMove() const { return m_bEnableMove; }
    void setMeasureFromBody(bool body) { m_bMeasureFromBody = body; }
    const engine::Point& getVelocity() const { return m_velocity; }
    const engine::Point& getWalkVector() const { return m_walkVector; }
    const engine::Point& getRunVector() const { return m_runVector; }
    engine::Node* getDestnNode() const { return m_destnNode.get(); }
    const engine::Point& getDestnPoint() const { return m_destnPoint; }

    // The host's move-speed factor, at least 0.2.
    float getRealMoveSpeedRate() const;
    // v with v.x times min(|a| / b, 1) to the power 1.2.
    static engine::Point variableSpeedInEasePower(engine::Point v, float a, float b);
    // v with v.x times sqrt(1 - ((min(|a|, B) - B) / B)^2), B = max(b, v.x):
    // 0 at a = 0, full from |a| >= B.
    static engine::Point variableSpeedInEllipse(engine::Point v, float a, float b);
    // The node's position in the battle map's space.
    static engine::Point getPositionInMap(engine::Node* node);
    // The distance to `to` from the host (or its body's centre); out the
    // direction towards it.
    float getDistanceToDestn(const engine::Point& to, bool fromBody, int& direction);

protected:
    void arriveDestn();
    // Whether the last checkDestn arrived.
    bool hasJustArrived() const { return m_bJustArrived; }
    // The battle map's tile size, (1, 1) without a map.
    static engine::Size tileSize();
    // The battle map's arrival threshold (a tenth of a tile width).
    static float mapArrivalThreshold();
    // The rotation that shows a heading (degrees) in the host's attack
    // direction.
    float rotationForHeading(float degrees) const;

    float m_fDistanceLimit = 8;
    bool m_bUseAttackDistance = false;
    int m_nMoveStatus = 0;
    engine::Point m_velocity;
    engine::Point m_speed;
    engine::Point m_walkVector;
    engine::Point m_runVector;
    engine::WeakRef<engine::Node> m_destnNode; // not kept alive
    engine::Point m_destnPoint;
    SpeedSource m_speedSource;
    int m_nMoveDirection = 1;
    ArrivalHandler m_pArrivalHandler = nullptr;
    engine::WeakRef<engine::Object> m_noticeTarget;
    ArriveNotice m_pNotice = nullptr;
    bool m_bEnableMove = true;
    bool m_bMeasureFromBody = false;
    bool m_bJustArrived = false;
};
