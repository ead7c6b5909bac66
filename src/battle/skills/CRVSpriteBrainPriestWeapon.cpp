/*
 * Builds a brain as one sequence, with small free functions that adapt unit methods to the tree's
 * checks, calls and waits, so the list order is the order of the unit's life.
 */
#include "src/battle/skills/CRVSpriteBrainPriestWeapon.h"

#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using namespace CRVSpriteBrainNodes;

namespace {

using Unit = lua_CRVSpriteAI;

constexpr int kActionWalk = 0;
constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;

bool fightCooldown(Unit* unit) {
    return unit->isFightCooldown();
}
bool hasBorn(Unit* unit) {
    return unit->getHasBorn();
}
bool fight(Unit* unit) {
    return unit->fight();
}
void enableFight(Unit* unit) {
    unit->enableFightBehaviorTree(true);
}
bool playingFight(Unit* unit) {
    return unit->isPlayingFightingAction();
}
bool fighting(Unit* unit) {
    return unit->isFighting();
}

} // namespace

void CRVSpriteBrainPriestWeapon::initBehaviorTree() {
    // Both closing waits matter: the fighting animation and the fight itself are separate states,
    // and death must wait for the two to end.
    setRoot(sequence({is<Unit>(&fightCooldown, true), action<Unit>(kActionBorn),
                      waitFor<Unit>(&hasBorn, true), action<Unit>(kActionWalk), is<Unit>(&fight, true),
                      call<Unit>(&enableFight), waitFor<Unit>(&playingFight, false),
                      waitFor<Unit>(&fighting, false), action<Unit>(kActionDeath)}));
}
