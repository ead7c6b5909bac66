#pragma once

#include "src/battle/skills/CRVPluginHeavy.h"

#include <cstdint>
#include <map>

// Magic gas: each hit of the target's role on a unit raises the unit's gas
// level, and each level adds "fApPercent" to the next hits on it.
class CRVPluginHeavyMoQi : public CRVPluginHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginHeavyMoQi)

    ~CRVPluginHeavyMoQi() override;
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyAs<CRVPluginHeavyMoQi>(zone); }
    void onExit() override;
    void reset() override;
    void effectAtAttack(bool on) override;

    void onAttack(engine::Object* object);
    void onDead(engine::Object* object);
    // The unit's gas level; 0 without an entry.
    int getMagicGasLevel(const lua_CRVSpriteAI* unit) const;
    std::size_t getGasCount() const { return m_gas.size(); }

private:
    struct Gas {
        engine::RefPtr<lua_CRVSpriteAI> unit;
        int level = 0;
    };
    // Drops the entries of units that went back to the pool.
    void dropRecycled();

    // By unit id: a recycled unit comes back under a new id and starts again.
    std::map<int64_t, Gas> m_gas;
};
