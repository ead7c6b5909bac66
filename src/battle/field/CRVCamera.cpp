/*
 * Each frame, update measures the world-space x gap to the tracked node and closes it at an eased
 * speed. Once the gap is small enough, StartFollowEnd either leaves the camera where it is
 * (threshold mode) or makes it a child of the target, so that it rides along with no further
 * steps. m_bOnMap records which of the two parents holds it, and demount brings it back to the map
 * before a new chase. Zooming runs separately, as actions on the parallax node.
 */
#include "src/battle/field/CRVCamera.h"

#include "src/battle/field/CRVBattleDebugSwitches.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AffineTransform.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/scene/DrawPrimitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Point;

CRVCamera* CRVCamera::s_pShare = nullptr;

namespace {
engine::Size winSize() {
    return engine::Director::sharedDirector()->getWinSize();
}
} // namespace

CRVCamera* CRVCamera::share() {
    if (s_pShare) return s_pShare;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!field || !field->getMap()) return nullptr;
    return shareWith(field->getMap(), dynamic_cast<lua_CRVParallaxNode*>(field->getParent()));
}

CRVCamera* CRVCamera::shareWith(engine::Node* map, lua_CRVParallaxNode* parallax) {
    // The reference from new belongs to s_pShare and is given up in purge; until then later
    // arguments are ignored.
    if (!s_pShare) s_pShare = new CRVCamera(map, parallax);
    return s_pShare;
}

void CRVCamera::purge() {
    if (!s_pShare) return;
    CRVCamera* camera = s_pShare;
    s_pShare = nullptr;
    if (camera->m_pParallax) camera->m_pParallax->StopFollow();
    camera->unscheduleUpdate();
    // A camera riding its target would otherwise keep it alive and be kept
    // alive by it.
    camera->setTrackTarget(nullptr);
    camera->release();
}

void CRVCamera::releaseNode(engine::Node* node) {
    if (!s_pShare || !node) return;
    // The parent is tested as well as the target, because setTrackTarget can change the target
    // while the camera still rides the old one.
    if (s_pShare->m_pTrackTarget == node || s_pShare->getParent() == node) s_pShare->StopFollow();
}

CRVCamera::CRVCamera(engine::Node* map, lua_CRVParallaxNode* parallax) : m_pParallax(parallax), m_pMap(map) {
    init();
    if (m_pParallax) {
        m_pParallax->SetGameLayer(map);
        // Later zooms are multiples of this starting scale, so a scale of 1 returns to it.
        m_fBaseScale = m_pParallax->getScaleX();
    }
    setPositionInScreen(0.5f, 0);
    if (m_pMap) {
        m_pMap->addChild(this);
        m_bOnMap = true;
    }
    if (m_pParallax) m_pParallax->StartFollow(this, engine::PointZero, 1.0f);
    m_bMoving = false;
    scheduleUpdate();
}

CRVCamera::~CRVCamera() {
    if (s_pShare == this) s_pShare = nullptr;
    if (m_pTrackTarget) m_pTrackTarget->release();
}

// --- following ---

void CRVCamera::setTrackTarget(engine::Node* node) {
    // Setting the same node again must not touch its reference count.
    if (node == m_pTrackTarget) return;
    if (node) node->retain();
    if (m_pTrackTarget) m_pTrackTarget->release();
    m_pTrackTarget = node;
}

void CRVCamera::StartFollow(engine::Node* target, bool thresholdMode) {
    // A call with the current target is ignored even if the mode differs; to switch modes, call
    // StopFollow first.
    if (!target || target == m_pTrackTarget) return;
    // Leaving the old target comes before setTrackTarget releases it, as it may be the camera's
    // parent.
    demount();
    setTrackTarget(target);
    m_bThresholdMode = thresholdMode;
    if (!thresholdMode)
        startManualMove();
    else
        manualMoveForThreshold();
}

void CRVCamera::StopFollow() {
    setTrackTarget(nullptr);
    m_bThresholdMode = false;
    m_bMoving = false;
    demount();
}

void CRVCamera::demount() {
    if (m_bOnMap || !m_pMap) return;
    engine::Node* parent = getParent();
    if (!parent) return;
    // Going through world space keeps the camera at the same spot on screen while its parent
    // changes.
    const Point onMap = m_pMap->convertToNodeSpace(parent->convertToWorldSpace(getPosition()));
    // Held across the move, since removeChild may drop the parent's reference before the map takes
    // its own.
    retain();
    parent->removeChild(this, false);
    setPosition(onMap);
    m_pMap->addChild(this);
    release();
    m_bOnMap = true;
}

void CRVCamera::setPositionInScreen(float fx, float fy) {
    const engine::Size win = winSize();
    // Only the rectangle's size is used, so fx and fy are fractions of the window in node units:
    // with a world scale of 2, a 960 wide window measures 480 and fx 0.5 gives 240.
    const engine::Rect local = worldToNodeTransform().applyRect(engine::Rect(0, 0, win.width, win.height));
    setPosition(fx * local.size.width, fy * local.size.height);
}

Point CRVCamera::worldPosition() const {
    engine::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

Point CRVCamera::targetWorldOrigin(engine::Node* target) {
    return target->convertToWorldSpace(engine::PointZero);
}

bool CRVCamera::isOutOfThreshold(engine::Node* node) const {
    // False during a travel, so that manualMoveForThreshold does not restart its clock every
    // frame. Only x counts: with a threshold of 100, a target 130 away starts a travel.
    if (!node || m_bMoving) return false;
    return std::fabs(targetWorldOrigin(node).x - worldPosition().x) > m_ptThreshold.x;
}

void CRVCamera::startManualMove() {
    m_bMoving = true;
    m_fMoveTime = 0;
    // The baseline for the first speed sample; a stale position would show up as a burst of speed.
    if (m_pTrackTarget) m_ptLastTargetPos = m_pTrackTarget->getPosition();
}

void CRVCamera::manualMoveForThreshold() {
    if (m_pTrackTarget && isOutOfThreshold(m_pTrackTarget)) startManualMove();
}

void CRVCamera::StartFollowEnd() {
    m_bMoving = false;
    if (m_bThresholdMode || !m_pTrackTarget) return;
    // Ride along with the target, keeping the world position.
    engine::Node* parent = getParent();
    // Read before the camera is detached, because it needs the present parent.
    const Point world = worldPosition();
    retain();
    if (parent) parent->removeChild(this, false);
    setPosition(m_pTrackTarget->convertToNodeSpace(world));
    m_pTrackTarget->addChild(this);
    release();
    m_bOnMap = false;
}

// A frame with no elapsed time answers the last speed.
float CRVCamera::takeTargetSpeedSample(float dt) {
    if (!m_pTrackTarget) return 0;
    const Point now = m_pTrackTarget->getPosition();
    // A target going from 100 to 103 in 0.05 seconds gives 60 per second.
    if (dt > 0) m_fLastSpeed = (now.x - m_ptLastTargetPos.x) / dt;
    m_ptLastTargetPos = now;
    return m_fLastSpeed;
}

float CRVCamera::easeInPower(float maximum, float value, float range) {
    if (range <= 0) return maximum;
    // Half the range gives about 0.435 of the maximum, so 87 out of 200; beyond the range the
    // result stays at the maximum.
    return maximum * std::pow(std::min(std::fabs(value) / range, 1.0f), 1.2f);
}

float CRVCamera::variableSpeedAt(float maximum, float distance, float moveTime) {
    // Speed first builds up over 0.6 seconds of travel, then falls with the distance inside 180.
    // At a maximum of 200, a gap of 90 gives about 87 and the arrival gap of 5 still gives about
    // 2.7, so the camera does not stall short of its target.
    if (moveTime > 0.15f && distance < 180.0f) return easeInPower(maximum, distance, 180.0f);
    return easeInPower(maximum, moveTime, 0.6f);
}

// --- the frame ---

void CRVCamera::update(float dt) {
    if (!m_pTrackTarget) return;
    // Checked before m_bMoving, so a target that has just left the threshold is chased in this
    // same frame.
    if (m_bThresholdMode) manualMoveForThreshold();
    if (!m_bMoving) return;
    engine::Node* parent = getParent();
    if (!parent) {
        ENGINE_ASSERT(false, "camera parent is null");
        return;
    }
    const Point camera = parent->convertToWorldSpace(getPosition());
    const float distance = targetWorldOrigin(m_pTrackTarget).x - camera.x;
    if (std::fabs(distance) <= kArriveDistance) {
        StartFollowEnd();
        return;
    }
    // The travel's clock counts this frame, so that the first frame already
    // moves.
    float speed = variableSpeedAt(kMaxSpeed, std::fabs(distance), m_fMoveTime + dt);
    if (distance < 0) speed = -speed;
    // Added after the sign is set, so the eased speed closes the gap whichever way the target
    // walks: 87 toward a target moving right at 60 makes 147.
    if (!m_bThresholdMode) speed += takeTargetSpeedSample(dt);
    const Point next(camera.x + speed * dt, camera.y);
    // A leftward step that would land at or left of half a window width on the map is dropped. The
    // travel stays open and its clock waits, so it resumes when the target comes back.
    if (distance < 0 && m_pMap && !(m_pMap->convertToNodeSpace(next).x > winSize().width * 0.5f)) return;
    Point local = parent->convertToNodeSpace(next);
    local.y = getPositionY();
    setPosition(local);
    m_fMoveTime += dt;
}

// --- zoom ---

void CRVCamera::setCameraScale(float duration, float delay, float scale, const Point* centre,
                               engine::FiniteTimeAction* followUp) {
    if (!m_pParallax) return;
    if (centre) {
        const engine::Size win = winSize();
        // Only the centre's x is used; the height comes from the map's origin, which keeps the
        // zoom anchored to the map's bottom line.
        const float mapY = m_pMap ? m_pMap->convertToWorldSpace(engine::PointZero).y : 0;
        m_pParallax->SetScaleCenterInScreen(Point(centre->x / win.width, mapY / win.height));
    }
    if (duration > 0.001f) {
        // Stops the zoom still running, together with its follow-up if that has not run yet, so
        // two zooms do not compete for the scale.
        m_pParallax->stopActionByTag(kScaleActionTag);
        std::vector<engine::FiniteTimeAction*> steps{engine::DelayTime::create(delay)};
        // With a base scale of 0.8, a scale of 1.5 zooms to 1.2. If ScaleTo gives no action, the
        // delay and the follow-up still run.
        if (engine::FiniteTimeAction* zoom = m_pParallax->ScaleTo(scale * m_fBaseScale, duration))
            steps.push_back(zoom);
        if (followUp) steps.push_back(followUp);
        engine::FiniteTimeAction* zoom = engine::Sequence::create(steps);
        zoom->setTag(kScaleActionTag);
        m_pParallax->runAction(zoom);
    } else {
        // A duration of 0.001 or less applies the scale at once, without the delay or the
        // follow-up.
        m_pParallax->SetScale(scale * m_fBaseScale);
    }
}

void CRVCamera::draw() {
    if (!CRVBattleDebugSwitches::share()->m_bDebugDrawCamera) return;
    namespace dp = engine::DrawPrimitives;
    dp::drawColor4B(0, 255, 0, 255);
    dp::drawRect(Point(-40, -40), Point(40, 40));
    dp::drawLine(Point(-40, 0), Point(40, 0));
    dp::drawLine(Point(0, -40), Point(0, 40));
    dp::drawColor4B(255, 255, 255, 255);
}
