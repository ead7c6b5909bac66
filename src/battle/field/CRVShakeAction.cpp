/*
 * Jitters a node around a fixed origin for a set time, taking each offset from the origin and not
 * from the last position, so that the offsets never add up.
 */
#include "src/battle/field/CRVShakeAction.h"

#include "engine/base/Random.h"
#include "engine/scene/Node.h"

CRVShakeAction* CRVShakeAction::createEx(float duration, float strengthX, float strengthY,
                                         const engine::Point& origin) {
    auto* action = new CRVShakeAction();
    action->initWithDuration(duration, strengthX, strengthY, origin);
    action->autorelease();
    return action;
}

bool CRVShakeAction::initWithDuration(float duration, float strengthX, float strengthY,
                                      const engine::Point& origin) {
    engine::IntervalAction::initWithDuration(duration);
    m_fStrengthX = strengthX;
    m_fStrengthY = strengthY;
    m_origin = origin;
    return true;
}

engine::Object* CRVShakeAction::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    CRVShakeAction* copy = engine::copyTargetFromZone<CRVShakeAction>(zone, local);
    engine::IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fStrengthX, m_fStrengthY, m_origin);
    return copy;
}

void CRVShakeAction::update(float t) {
    if (!m_pTarget) return;
    // The last step has to land exactly on the origin, so no offset is drawn for it.
    if (t >= 1.0f) {
        m_pTarget->setPosition(m_origin);
        return;
    }
    const float dx = engine::Random::randomMinus1To1() * m_fStrengthX;
    const float dy = engine::Random::randomMinus1To1() * m_fStrengthY;
    m_pTarget->setPosition(m_origin + engine::Point(dx, dy));
}

// The position is restored before the base class stops, while the target is still at hand. A shake
// cut short before t reaches 1 therefore ends at the origin too.
void CRVShakeAction::stop() {
    if (m_pTarget) m_pTarget->setPosition(m_origin);
    engine::IntervalAction::stop();
}
