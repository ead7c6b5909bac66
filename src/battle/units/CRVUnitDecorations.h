#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <string>

class CRVUnitBowstring;
class CRVUnitShadow;
class lua_CRVSpriteAI;

// How units get the decorations that the armies' library builds: the
// ground shadow and the bowstring. Each answers an autoreleased node, or
// null when it cannot be made (or nothing is installed).
class CRVUnitDecorations : public BattleServiceSlot<CRVUnitDecorations> {
public:
    virtual ~CRVUnitDecorations() = default;

    virtual CRVUnitShadow* createShadow(lua_CRVSpriteAI* host, const std::string& frameName) {
        return nullptr;
    }
    virtual CRVUnitBowstring* createBowstring(const std::string& name) { return nullptr; }
};
