#pragma once

#include "src/battle/units/CRVSpriteBrain.h"
#include "src/core/factory/DynamicClassFactory.h"

// The brain of a skill plugin: a parallel of the life cycle (born, enter,
// particles off, life over, exit, back to the pool) and the unit-time
// ticks while the life lasts. Its agent is the plugin.
class CRVPluginBrain : public CRVSpriteBrain {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginBrain)

    void initBehaviorTree() override;
    void* getAgent() const override;
};
