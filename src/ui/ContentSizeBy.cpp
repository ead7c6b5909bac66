/*
 * Resizes a node over time by a fixed delta. Starting the action stores the node's size, and each
 * update computes the size afresh from it, so rounding errors do not add up.
 */
#include "src/ui/ContentSizeBy.h"

#include "engine/scene/Node.h"

ContentSizeBy* ContentSizeBy::create(float duration, const engine::Size& delta) {
    auto* action = new ContentSizeBy();
    action->initWithDuration(duration, delta);
    action->autorelease();
    return action;
}

bool ContentSizeBy::initWithDuration(float duration, const engine::Size& delta) {
    IntervalAction::initWithDuration(duration);
    m_delta = delta;
    return true;
}

engine::Object* ContentSizeBy::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    ContentSizeBy* copy = engine::copyTargetFromZone<ContentSizeBy>(zone, local);
    // The base fills the same copy through local; the start size is left out because each run
    // takes its own.
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_delta);
    return copy;
}

void ContentSizeBy::startWithTarget(engine::Node* target) {
    IntervalAction::startWithTarget(target);
    m_startSize = target->getContentSize();
}

void ContentSizeBy::update(float t) {
    // For a start width of 100 and a delta of 40, t 0.25 gives 110.
    if (m_pTarget)
        m_pTarget->setContentSize(
            engine::Size(m_startSize.width + t * m_delta.width, m_startSize.height + t * m_delta.height));
}

engine::FiniteTimeAction* ContentSizeBy::reverse() {
    return ContentSizeBy::create(m_fDuration, engine::Size(-m_delta.width, -m_delta.height));
}
