#pragma once

#include "engine/base/Geometry.h"

class CRVSpriteTargetList;
class lua_CRVSpriteAI;
struct QueryFactor;

// Spatial questions about units that attacks, skills and movement ask.

// The mean position of the list's live units with HP; zero for null.
engine::Point getMidPosInTargetList(const CRVSpriteTargetList* list);
// The gap between the two units' first boxes (0 when they meet); -1 for a
// null unit.
float getNearestDistanceBetween(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b);
// Whether a unit passing the filter (the unit itself excluded) stands
// within x tiles of the unit's body sides. The caller's filter is kept.
bool isTheGuyAround(lua_CRVSpriteAI* unit, const QueryFactor& filter, float x);
// The unit's position in the battle map's space; zero for null.
engine::Point getPosInMap(lua_CRVSpriteAI* unit);
// A pooled list of what the unit's eye filter, with that type mask, finds
// on the full screen around it; null without unit or eye.
CRVSpriteTargetList* getFullScreenByType(lua_CRVSpriteAI* unit, int typeMask);
// Whether a friendly role of the location stands within x tiles.
bool isTheFirendAround(lua_CRVSpriteAI* unit, int location, float x);
