#pragma once

#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/base/Object.h"

#include <cstdint>

// A unit an army or corps keeps an eye on across frames (its flag bearer,
// the enemy it met, the boss): held weakly with the unit id it had when it
// was set, so a unit that was destroyed or that the pool has handed out
// again since reads as null.
class ArmyUnitRef {
public:
    ArmyUnitRef() = default;
    explicit ArmyUnitRef(CRVMapUnit* unit) { reset(unit); }

    void reset(CRVMapUnit* unit = nullptr) {
        auto* role = dynamic_cast<lua_CRVSpriteAI*>(unit);
        m_ref.reset(role);
        m_lUnitID = role ? role->getUnitID() : 0;
    }
    lua_CRVSpriteAI* get() const {
        lua_CRVSpriteAI* unit = m_ref.get();
        return unit && unit->getUnitID() == m_lUnitID ? unit : nullptr;
    }
    lua_CRVSpriteRole* role() const { return dynamic_cast<lua_CRVSpriteRole*>(get()); }
    explicit operator bool() const { return get() != nullptr; }
    bool is(const CRVMapUnit* unit) const { return unit && get() == unit; }

private:
    engine::WeakRef<lua_CRVSpriteAI> m_ref;
    int64_t m_lUnitID = 0;
};
