#pragma once

#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cstdint>

// A unit an attack keeps across frames: retained, with the unit id it had
// then, so a unit that went back to the pool (and took a new id) reads as
// gone instead of being acted on.
struct HeldUnit {
    engine::RefPtr<lua_CRVSpriteAI> unit;
    int64_t unitId = 0;

    static HeldUnit of(lua_CRVSpriteAI* unit) {
        return unit ? HeldUnit{engine::RefPtr<lua_CRVSpriteAI>(unit), unit->getUnitID()} : HeldUnit();
    }
    bool isSame() const { return unit && unit->getUnitID() == unitId; }
    // The unit while it is the one held, else null.
    lua_CRVSpriteAI* get() const { return isSame() ? unit.get() : nullptr; }
};
