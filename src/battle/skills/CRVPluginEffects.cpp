#include "src/battle/skills/CRVPluginManager.h"

// The effect library's keys: one registerFunction line per key (see
// CRVPluginManager.h).
void registerPluginEffects(CRVPluginManager&) {}
