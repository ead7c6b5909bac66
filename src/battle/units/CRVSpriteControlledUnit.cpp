// What the control module asks of its unit beyond the unit core's own
// members. The unit classes above the core (the role, heroes, buildings)
// answer through these; until they do, the module answers for a plain
// unit: it takes its own status requests, and there is no wake button,
// movement module, jump dust or hit to reach.
#include "src/battle/units/CRVSpriteControlled.h"

#include "src/battle/units/lua_CRVSpriteAI.h"

CRVSpriteControlled* CRVSpriteControlled::controlledOf(const lua_CRVSpriteAI* unit) {
    if (!unit) return nullptr;
    for (engine::Node* child : unit->getChildren())
        if (auto* module = dynamic_cast<CRVSpriteControlled*>(child)) return module;
    return nullptr;
}

void CRVSpriteControlled::unitInterrupt() {}

bool CRVSpriteControlled::unitEnableInterruptWake() {
    const lua_CRVSpriteAI* unit = getUnit();
    return !unit || unit->getWakeState() != 2;
}

bool CRVSpriteControlled::unitIsFighting() {
    return false;
}

// As the role takes a request: a living, detectable unit only.
bool CRVSpriteControlled::unitSetStatus(int kind, CRVStatusParam* request) {
    const lua_CRVSpriteAI* unit = getUnit();
    if (!unit || unit->getHP() < 1 || !unit->getDetectable()) return false;
    return statusControl(kind, request);
}

void CRVSpriteControlled::unitRemandWakeButton(bool) {}

void CRVSpriteControlled::unitSetFillGapAsBehindSortie() {}

void CRVSpriteControlled::unitAddJumpEffect(bool, int) {}

void CRVSpriteControlled::unitRiseCharacter(const std::string&) {}

void CRVSpriteControlled::unitRuns() {}

void CRVSpriteControlled::unitStopMove() {}

void CRVSpriteControlled::unitTurnMoveDirection() {}

void CRVSpriteControlled::unitSetMoveDirection(int) {}

bool CRVSpriteControlled::unitHit(lua_CRVSpriteAI*, lua_CRVSpriteAI*, int, bool) {
    return false;
}

void CRVSpriteControlled::unitAddFreezingHarm(engine::Object*, float) {}
