#pragma once

#include "src/battle/skills/CRVPluginTool.h"

// The talent plugin: a configured plugin whose talent keys switch passive
// skills on (the plain key, on enter) and off (its exit key). The five
// switches below are the ones the named talents give their behaviour;
// here they do nothing.
class CRVPluginHeavy : public CRVPluginTool {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavy)

    engine::Object* copyWithZone(engine::CopyZone* zone) override;

    // --- virtual, in slot order ---
    virtual void addAcceptBonusByGetHurt(bool) {}
    virtual void effectAfterAttackCount(bool) {}
    virtual void effectNearDeath(bool) {}
    virtual void effectForAllMates(bool) {}
    virtual void effectAtAttack(bool) {}
};
