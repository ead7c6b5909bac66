#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class FiniteTimeAction;
}
class lua_CRVParallaxNode;

// The battle camera: an invisible node on the battle map that chases a
// target horizontally with an eased, variable speed. The camera parallax
// node tracks it and pans the battle so that the camera stays centred; the
// camera also zooms the scene through that node.
class CRVCamera : public engine::Node {
public:
    static constexpr int kScaleActionTag = 1500000;
    static constexpr float kMaxSpeed = 200.0f;
    static constexpr float kArriveDistance = 5.0f;

    // The camera, set up on first use over the shared battle field's map
    // and parent; null when there is no battle field with a map.
    static CRVCamera* share();
    // The camera over a given map and camera parallax node (either may be
    // null); replaces nothing when a camera exists.
    static CRVCamera* shareWith(engine::Node* map, lua_CRVParallaxNode* parallax);
    static CRVCamera* existing() { return s_pShare; }
    static void purge();
    // A node about to be recycled (a unit going back to its pool) lets the
    // camera go first: a camera riding it or following it returns to the map.
    static void releaseNode(engine::Node* node);

    ~CRVCamera() override;

    void update(float dt) override;
    void draw() override;

    void StartFollow(engine::Node* target, bool thresholdMode);
    void StopFollow();
    void setThreshold(const engine::Point& threshold) { m_ptThreshold = threshold; }
    void setTrackTarget(engine::Node* node);
    void setPositionInScreen(float fx, float fy);
    void setCameraScale(float duration, float delay, float scale, const engine::Point* centre,
                        engine::FiniteTimeAction* followUp);
    bool isOutOfThreshold(engine::Node* node) const;
    void startManualMove();
    void manualMoveForThreshold();
    void StartFollowEnd();
    float takeTargetSpeedSample(float dt);
    static float easeInPower(float maximum, float value, float range);
    float variableSpeed(float maximum, float distance) const {
        return variableSpeedAt(maximum, distance, m_fMoveTime);
    }

    engine::Node* getTrackTarget() const { return m_pTrackTarget; }
    lua_CRVParallaxNode* getParallaxNode() const { return m_pParallax; }
    engine::Node* getMap() const { return m_pMap; }
    float getBaseScale() const { return m_fBaseScale; }
    bool isMoving() const { return m_bMoving; }
    bool isOnMap() const { return m_bOnMap; }
    bool isThresholdMode() const { return m_bThresholdMode; }
    float getMoveTime() const { return m_fMoveTime; }

private:
    CRVCamera(engine::Node* map, lua_CRVParallaxNode* parallax);
    static float variableSpeedAt(float maximum, float distance, float moveTime);
    engine::Point worldPosition() const;
    static engine::Point targetWorldOrigin(engine::Node* target);
    void demount();

    static CRVCamera* s_pShare;

    engine::Node* m_pTrackTarget = nullptr;     // retained
    lua_CRVParallaxNode* m_pParallax = nullptr; // not retained
    engine::Node* m_pMap = nullptr;             // not retained
    float m_fBaseScale = 1.0f;
    bool m_bMoving = false;
    float m_fMoveTime = 0;
    bool m_bOnMap = false;
    engine::Point m_ptThreshold;
    bool m_bThresholdMode = false;
    engine::Point m_ptLastTargetPos;
    float m_fLastSpeed = 0;
};
