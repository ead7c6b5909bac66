#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <string>

class CRVSpriteFightParam;
class lua_CRVSpriteAI;

// The rising numbers of HP changes: the armies' rising-label controls show
// them (their library installs this); nothing shows without them.
class CRVUnitRiseLabels : public BattleServiceSlot<CRVUnitRiseLabels> {
public:
    virtual ~CRVUnitRiseLabels() = default;
    // A damage (value < 0) or cure (value > 0) number rising from the unit;
    // the hit record, when there is one, gives its scale and kind.
    virtual void riseBloodLabel(lua_CRVSpriteAI* unit, float value, const CRVSpriteFightParam* param) {}
};

// A picture (a file, else a sprite frame of that name) rising from the
// unit's plug-in point 1 on the map: it fades in, waits, fades out and
// goes, grows with a back-out ease and drifts up 0.4 tiles. Draws once from
// the battle generator for its scale.
void riseCharacter(lua_CRVSpriteAI* unit, const std::string& picture, float heightFactor, bool fromFile,
                   float scale);
