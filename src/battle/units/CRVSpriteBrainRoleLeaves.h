/*
 * Binds the generic tree builders to the role class and wraps role methods as free functions that
 * a leaf can hold. A brain combines the two while building its tree, for example a condition on
 * isDead, and the wrapped method runs later, when the tree reaches that leaf. The role pointer
 * comes from the brain's getAgent, so these leaves fit only a brain whose agent is a role.
 */
#pragma once

#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

// The leaves of the soldier and hero brains, on the role.
namespace CRVSpriteBrainRoleLeaves {

using namespace CRVSpriteBrainNodes;
using Role = lua_CRVSpriteRole;

// The action ids the leaves below hand to the role.
constexpr int kActionWalk = 0;
constexpr int kActionStandby = 2;
constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;
constexpr int kActionDefend = 6;

// Being no template, this overload also accepts a lambda without captures, which converts to the
// function pointer; the template could not deduce its class from a lambda.
inline Node* is(bool (*getter)(Role*), bool expected) {
    return CRVSpriteBrainNodes::is<Role>(getter, expected);
}
inline Node* waitFor(bool (*getter)(Role*), bool expected) {
    return CRVSpriteBrainNodes::waitFor<Role>(getter, expected);
}
inline Node* call(void (*function)(Role*)) {
    return CRVSpriteBrainNodes::call<Role>(function);
}
inline Node* action(int id) {
    return CRVSpriteBrainNodes::action<Role>(id);
}
inline Node* actionToward(int id) {
    return new BehaviorTree::FunctionCall<Role, int>(
        [](Role* role, const int& n) { role->changeActionToward(n); }, id);
}
inline Node* randAction(int id) {
    return new BehaviorTree::FunctionCall<Role, int>(
        [](Role* role, const int& n) { role->changeRandAction(n); }, id);
}
inline Node* moveStatus(int status) {
    return new BehaviorTree::FunctionCall<Role, int>(
        [](Role* role, const int& s) {
            // The module is looked up when the leaf runs, so a unit without one simply ignores the
            // status.
            if (CRVSpriteMoveVector* move = role->getMoveModule()) move->setMoveStatus(s);
        },
        status);
}
inline Node* orderIs(int code) {
    // The order is read when the condition runs, so a tree built once follows later changes of
    // order.
    return new BehaviorTree::IntCondition<Role>([](Role* role) { return role->getOrder(); },
                                                BehaviorTree::EQUAL, code);
}

inline bool isDead(Role* role) {
    return role->isDead();
}
inline bool hasBorn(Role* role) {
    return role->getHasBorn();
}
// True means the cool-down has elapsed and an attack may start; the brains keep distance or defend
// while it is false.
inline bool fightCooldown(Role* role) {
    return role->isFightCooldown();
}
inline bool checkFrenzy(Role* role) {
    return role->checkFrenzy();
}
// Tries to start an attack; the sequences go on to enableFight only when this answers true.
inline bool fight(Role* role) {
    return role->fight();
}
// Concerns the action being played, while fighting concerns the attack itself, which may outlast
// it; the attack sequences therefore wait for both.
inline bool playingFight(Role* role) {
    return role->isPlayingFightingAction();
}
inline bool fighting(Role* role) {
    return role->isFighting();
}
inline void enableFight(Role* role) {
    role->enableFightBehaviorTree(true);
}
inline void stopMove(Role* role) {
    role->stopMove();
}
inline void kill(Role* role) {
    role->kill();
}
// A target the unit may hit from where it stands: one its attack module
// finds through the eye, or any for a waking fighting role; otherwise its
// movement module judges, and a unit that cannot move has one.
inline bool hasTargetInFireRange(Role* role) {
    // The attack module is asked first, and the later tests count only when it finds nothing.
    if (CRVSpriteFightModule* attack = role->getFightModule(); attack && attack->storePreTargetFromEye())
        return true;
    // Type 1 is a soldier; while waking it skips the distance check of its movement module.
    if (role->getType() == 1 && role->isWaking()) return true;
    CRVSpriteMoveVector* move = role->getMoveModule();
    return !move || move->hasTargetCloseEnough();
}

} // namespace CRVSpriteBrainRoleLeaves
