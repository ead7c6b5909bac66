#pragma once

#include "engine/base/Color.h"
#include "src/battle/field/BattleServiceSlot.h"

#include <string>

namespace engine {
class Node;
}

// How a weapon's motion trail is drawn ("fFadeTime", "fSegments",
// "fWidth", "c3bColo" and "sFile" of its trail item).
struct CRVTrailParams {
    float fade = 0.5f;
    float minSegment = -1;
    float width = -1;
    engine::Color3B color = engine::kWhite3B;
    std::string file;
};

// How weapons get a motion trail: the script widgets' library, which owns
// the trail node, installs it. Answers an autoreleased node that follows
// the positions it is given, or null when it cannot be made (or nothing is
// installed).
class CRVUnitTrailMaker : public BattleServiceSlot<CRVUnitTrailMaker> {
public:
    virtual ~CRVUnitTrailMaker() = default;
    virtual engine::Node* createTrail(const CRVTrailParams&) { return nullptr; }
};
