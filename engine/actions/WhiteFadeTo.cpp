/*
 * Fades a sprite's whitening from its value at the start to a given one. startWithTarget keeps a
 * plain pointer to the sprite, without a reference, and update writes through it.
 */
#include "engine/actions/WhiteFadeTo.h"

#include "engine/base/Assert.h"
#include "engine/sprite/Sprite.h"

namespace engine {

WhiteFadeTo* WhiteFadeTo::create(float duration, float whitening) {
    auto* action = new WhiteFadeTo();
    action->initWithDuration(duration, whitening);
    action->autorelease();
    return action;
}

bool WhiteFadeTo::initWithDuration(float duration, float whitening) {
    IntervalAction::initWithDuration(duration);
    m_fToWhitening = whitening;
    return true;
}

Object* WhiteFadeTo::copyWithZone(CopyZone* zone) {
    CopyZone local;
    WhiteFadeTo* copy = copyTargetFromZone<WhiteFadeTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_fToWhitening);
    return copy;
}

void WhiteFadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // Each start overwrites the pointer, so an action started again on another kind of node does
    // not go on changing the earlier sprite.
    m_pSprite = dynamic_cast<Sprite*>(target);
    ENGINE_ASSERT(m_pSprite != nullptr, "WhiteFadeTo supports sprites only");
    if (m_pSprite) m_fFromWhitening = m_pSprite->getWhitened();
}

void WhiteFadeTo::update(float t) {
    if (!m_pSprite) return;
    // From 0.2 to 1.0, t = 0.5 gives 0.6.
    m_pSprite->setWhitened(m_fFromWhitening + (m_fToWhitening - m_fFromWhitening) * t);
}

} // namespace engine
