#pragma once

#include <string>
#include <vector>

class lua_CRVSpriteAI;

// The filter of a spatial query: which kinds, layers, locations and fight
// modes of units pass, seen from the asking side. A new filter lets
// nothing pass (every mask 0).
struct QueryFactor {
    int typeMask = 0;     // see CRVSpriteTargetList::checkTypeMark
    int layerMask = 0;    // shares a bit with the unit's layer
    int locationMask = 0; // 0: any; else shares a bit with "Location"
    int pressMask = 0;    // 0: any; else shares a bit with "ClosePressing"
    int side = 0;         // the asking unit's side
    bool firstOnly = false;
    const lua_CRVSpriteAI* excluded = nullptr; // for identity only
    std::vector<std::string> excludedNames;
};
