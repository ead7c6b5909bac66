/*
 * Builds the behaviour tree that steps a skill plugin through its life. The root runs two branches
 * side by side: a single pass from birth to removal, and a loop that fires the unit-time
 * behaviours. The branches share no data of their own; they meet only in the plugin's flags and
 * clocks.
 */
#include "src/battle/skills/CRVPluginBrain.h"

#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"

namespace {

using CRVSpriteBrainNodes::Node;
using CRVSpriteBrainNodes::sequence;

// The leaves take plain function pointers, so a lambda passed here must capture nothing; state
// between steps has to live in the plugin.
Node* call(void (*function)(CRVPlugin*)) {
    return CRVSpriteBrainNodes::call<CRVPlugin>(function);
}
Node* is(bool (*getter)(CRVPlugin*), bool expected) {
    return CRVSpriteBrainNodes::is<CRVPlugin>(getter, expected);
}
Node* waitFor(bool (*getter)(CRVPlugin*), bool expected) {
    return CRVSpriteBrainNodes::waitFor<CRVPlugin>(getter, expected);
}

bool isAlive(CRVPlugin* plugin) {
    return plugin->getAlive();
}
bool isActive(CRVPlugin* plugin) {
    return plugin->getActive();
}
bool particlesOut(CRVPlugin* plugin) {
    return plugin->isStopParticlesTimeOut();
}
bool lifeOut(CRVPlugin* plugin) {
    return plugin->isOutOfLiftTime();
}
bool unitTime(CRVPlugin* plugin) {
    return plugin->WaitingForUnitTime();
}

// Born, entered with its particles on, particles off near the end, the
// exit once the life is over, the stop animation, back to the pool.
Node* lifeCycle() {
    // The exit behaviours come before the wait for the alive flag to drop, and remove comes last
    // because it runs no exit behaviours itself.
    return sequence({
        call([](CRVPlugin* p) { p->onPluginBorn(); }),
        waitFor(&isAlive, true),
        call([](CRVPlugin* p) { p->resetParticle(); }),
        call([](CRVPlugin* p) { p->onPluginEnter(); }),
        waitFor(&particlesOut, true),
        call([](CRVPlugin* p) { p->stopParticle(); }),
        waitFor(&lifeOut, true),
        is(&isActive, true),
        call([](CRVPlugin* p) { p->onPluginExit(); }),
        waitFor(&isAlive, false),
        call([](CRVPlugin* p) { p->remove(); }),
    });
}

// One unit-time run per unit time while the life lasts.
Node* unitTimeTicks() {
    return CRVSpriteBrainNodes::forever(sequence({
        is(&lifeOut, false),
        waitFor(&unitTime, true),
        is(&isActive, true),
        call([](CRVPlugin* p) { p->onUnitTime(); }),
    }));
}

} // namespace

void CRVPluginBrain::initBehaviorTree() {
    setRoot(CRVSpriteBrainNodes::parallel({lifeCycle(), unitTimeTicks()}));
}

// The cast to CRVPlugin must precede the conversion to void*: the class has two bases, so a base
// pointer may hold another address.
void* CRVPluginBrain::getAgent() const {
    return dynamic_cast<CRVPlugin*>(getHost());
}
