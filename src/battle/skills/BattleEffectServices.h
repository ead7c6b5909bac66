#pragma once

// Installs (and removes) the battle field's effect services: the unit
// pool, area queries, hit records and skill plugins the field's effects
// use.
void installBattleEffectServices();
void removeBattleEffectServices();
