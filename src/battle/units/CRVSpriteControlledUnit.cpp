// What the control module asks of its unit. The unit classes above the
// core (the role, heroes, buildings) answer through the unit's members; a
// plain unit core, which forwards no status request, has its requests
// taken here.
#include "src/battle/units/CRVSpriteControlled.h"

#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <typeinfo>

CRVSpriteControlled* CRVSpriteControlled::controlledOf(const lua_CRVSpriteAI* unit) {
    if (!unit) return nullptr;
    for (engine::Node* child : unit->getChildren())
        if (auto* module = dynamic_cast<CRVSpriteControlled*>(child)) return module;
    return nullptr;
}

void CRVSpriteControlled::unitInterrupt() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->interrupt();
}

bool CRVSpriteControlled::unitEnableInterruptWake() {
    lua_CRVSpriteAI* unit = getUnit();
    return !unit || unit->enableInterruptWake();
}

bool CRVSpriteControlled::unitIsFighting() {
    lua_CRVSpriteAI* unit = getUnit();
    return unit && unit->isFighting();
}

// Through the unit, whose class may refuse a kind; a plain unit core takes
// a request as a role would: a living, detectable unit only.
bool CRVSpriteControlled::unitSetStatus(int kind, CRVStatusParam* request) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return false;
    if (typeid(*unit) != typeid(lua_CRVSpriteAI)) return unit->setStatus(kind, request);
    if (unit->getHP() < 1 || !unit->getDetectable()) return false;
    return statusControl(kind, request);
}

void CRVSpriteControlled::unitRemandWakeButton(bool remand) {
    if (auto* role = dynamic_cast<lua_CRVSpriteRole*>(getUnit())) role->remandWakeButton(remand);
}

void CRVSpriteControlled::unitSetFillGapAsBehindSortie() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setFillGapAsBehindSortie();
}

void CRVSpriteControlled::unitAddJumpEffect(bool up, int show) {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->addJumpEffect(CRVJumpParam::create(up ? 0 : 1, show));
}

// A debuff picture of the sprite frames, rising from the unit.
void CRVSpriteControlled::unitRiseCharacter(const std::string& picture) {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->riseCharacter(picture, 1.0f, false, 1.0f);
}

void CRVSpriteControlled::unitRuns() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->runs();
}

void CRVSpriteControlled::unitStopMove() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->stopMove();
}

void CRVSpriteControlled::unitTurnMoveDirection() {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setMoveDirection(-unit->getMoveDirection());
}

void CRVSpriteControlled::unitSetMoveDirection(int direction) {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setMoveDirection(direction);
}

bool CRVSpriteControlled::unitHit(lua_CRVSpriteAI* target, lua_CRVSpriteAI* attacker, int fixedDamage,
                                  bool defence) {
    if (!target) return false;
    CRVSpriteFightParam hit;
    hit.m_pTarget = target;
    hit.m_pAttacker = attacker;
    if (attacker) {
        hit.m_nMinAttack = attacker->getMinAp();
        hit.m_nMaxAttack = attacker->getMaxAp();
    }
    hit.m_nFixedAddition = fixedDamage;
    hit.m_bAttackDamage = defence ? 1 : 0;
    return target->acceptFight(&hit);
}

// Rounded half away from zero.
void CRVSpriteControlled::unitAddFreezingHarm(engine::Object* object, float rate) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(object);
    if (!hit || hit->m_pTarget != getUnit()) return;
    const float extra = static_cast<float>(hit->m_nBaseDamage) * rate;
    hit->m_nDamage += static_cast<int>(extra > 0 ? extra + 0.5f : extra - 0.5f);
}
