/*
 * Uses the snapshot pointer as its state: empty at the first start, which records the target, and
 * set at later ones, which restore it.
 */
#include "src/ui/Recovery.h"

Recovery* Recovery::action() {
    auto* recovery = new Recovery();
    recovery->autorelease();
    return recovery;
}

engine::Object* Recovery::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    Recovery* copy = engine::copyTargetFromZone<Recovery>(zone, local);
    InstantAction::copyWithZone(&local);
    return copy;
}

void Recovery::startWithTarget(engine::Node* target) {
    if (!m_info) {
        m_info.reset(NodeInfo::create());
        m_info->getFrom(target);
    } else {
        // Restores the node recorded first, even if this start names another target.
        m_info->setTo();
    }
    InstantAction::startWithTarget(target);
}

engine::FiniteTimeAction* Recovery::reverse() {
    return nullptr;
}
