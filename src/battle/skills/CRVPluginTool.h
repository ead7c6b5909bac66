#pragma once

#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/skills/CRVPluginEffects.h"
#include "src/battle/skills/FunctionCallEx.h"

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

// The plugin whose behaviours come from configuration: its item lists
// registry keys under "lsxFunctions" (see CRVPluginManager), and each key
// runs one effect of this class with the key's value in its phase.
class CRVPluginTool : public CRVPlugin {
public:
    VEK2_DYNAMIC_CLASS(CRVPluginTool)

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    // Enter: the "PluginPlay" action, then the listed enter keys; exit:
    // the listed exit keys, then the "PluginStop" action; then the brain.
    void onInitModule() override;

    // Appends one leaf per listed key, in list order, to the vector of the
    // key's phase; keys that are not registered are skipped.
    void initTool();

    // --- effects (the effect library; one member per registered key) ---
    // What the effects act with: this plugin, its live target and host.
    CRVPluginEffectContext effectContext();
    // The key's effect with the key's value.
    template <class A, void (*Effect)(const CRVPluginEffectContext&, BehaviorTree::ParamOf<A>)>
    void runEffect(BehaviorTree::ParamOf<A> value) {
        Effect(effectContext(), value);
    }
    // The same with the amount the caller set in place of the value.
    template <class A, void (*Effect)(const CRVPluginEffectContext&, A)> void runEffectByAmount(A value) {
        const double* amount = getAmount();
        Effect(effectContext(), amount ? static_cast<A>(*amount) : value);
    }
    // A precondition: the run stops when the check says so.
    template <bool (*Check)(const CRVPluginEffectContext&, int)> void checkPrecondition(int value) {
        if (Check(effectContext(), value)) setBreak(true);
    }
};
