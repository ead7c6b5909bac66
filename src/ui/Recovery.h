#pragma once

#include "engine/actions/InstantAction.h"
#include "src/ui/NodeInfo.h"

// An instant action whose first run records its node's look and whose every
// later run puts that look back. It has no reverse; a copy records anew.
class Recovery : public engine::InstantAction {
public:
    // An autoreleased Recovery without snapshot.
    static Recovery* action();

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void startWithTarget(engine::Node* target) override;
    // None: answers null.
    engine::FiniteTimeAction* reverse() override;

private:
    engine::RefPtr<NodeInfo> m_info;
};
