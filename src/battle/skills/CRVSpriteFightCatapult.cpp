/*
 * Throws one weapon at the ground below the first target, or at m_newTargetPos when there is no
 * target. onRealFight() fills the fight record, creates the weapon from it, aims it, copies the
 * host's rock display onto it and launches it.
 */
#include "src/battle/skills/CRVSpriteFightCatapult.h"

#include "engine/armature/Bone.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cmath>

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
const char* const kRockBone = "Rock";

// The weapon's rock shows what the host's rock shows.
void dressRock(lua_CRVSpriteAI* weapon, lua_CRVSpriteAI* host) {
    // If either unit lacks the bone, or the host's bone shows nothing, the weapon keeps its own
    // look.
    engine::Bone* from = host->getBone(kRockBone);
    engine::Bone* to = weapon->getBone(kRockBone);
    const engine::DisplayData* display = from ? from->getDisplayManager()->getCurrentDisplayData() : nullptr;
    if (!display || !to) return;
    to->getDisplayManager()->addDisplay(*display, 0);
    to->changeDisplayByIndex(0, true);
}

} // namespace

void CRVSpriteFightCatapult::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    float x = m_newTargetPos.x;
    if (first) {
        const engine::Rect box = first->getCollisionAABB(0);
        x = box.origin.x + box.size.width / 2;
    }
    CRVSpriteFightParam param;
    fillFightParam(first, param);
    lua_CRVSpriteAI* weapon = createWeapon(getWeaponShootPosition(), param, "");
    if (!weapon) return;
    // An x of practically 0 counts as having no aim: the throw is skipped, but the weapon is still
    // dressed and launched.
    if (std::fabs(x) >= kEpsilon) throwWeaponAt(weapon, engine::Point(x, 0), "onRealFight");
    dressRock(weapon, unit);
    weapon->setScale(1);
    launchWeapon(weapon, unit, false);
}
