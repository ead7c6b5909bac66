/*
 * Resizes a node to a fixed end size by working out the delta at each start and leaving the
 * interpolation to the inherited update.
 */
#include "src/ui/ContentSizeTo.h"

#include "engine/scene/Node.h"

ContentSizeTo* ContentSizeTo::create(float duration, const engine::Size& size) {
    auto* action = new ContentSizeTo();
    action->initWithDuration(duration, size);
    action->autorelease();
    return action;
}

bool ContentSizeTo::initWithDuration(float duration, const engine::Size& size) {
    IntervalAction::initWithDuration(duration);
    m_endSize = size;
    return true;
}

engine::Object* ContentSizeTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    ContentSizeTo* copy = engine::copyTargetFromZone<ContentSizeTo>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_endSize);
    return copy;
}

void ContentSizeTo::startWithTarget(engine::Node* target) {
    ContentSizeBy::startWithTarget(target);
    // The base must have stored the start size first. From width 100 to 60 the delta is -40, so t
    // 0.5 gives 80.
    m_delta = engine::Size(m_endSize.width - m_startSize.width, m_endSize.height - m_startSize.height);
}
