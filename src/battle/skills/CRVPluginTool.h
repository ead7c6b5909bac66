#pragma once

#include "src/battle/skills/CRVPlugin.h"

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
};
