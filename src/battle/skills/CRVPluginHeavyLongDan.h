#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

// Near death the target becomes unbeatable once for "fUnbeatableTime":
// it keeps 1 HP, resists being repelled and jacked, acts faster and
// strikes harder, and heals by what it deals; a halo shows it.
class CRVPluginHeavyLongDan : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyLongDan)

    engine::Object* copyWithZone(engine::CopyZone* zone) override {
        return copyAs<CRVPluginHeavyLongDan>(zone);
    }
    void recover() override;
    void reset() override;
    void effectNearDeath(bool on) override;

    void onHitEnd(engine::Object* object);
    void unbeatableEnd();
    bool isUnbeatable() const { return m_bUnbeatable; }
    int getUses() const { return m_nUses; }

private:
    void unbeatableStart();
    void strengthen(bool on);

    int m_nUses = 0;
    bool m_bUnbeatable = false;
};
