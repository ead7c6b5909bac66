#pragma once

struct lua_State;

// Registers the six bank-scope globals ("loadEffectBank",
// "loadBackgroundBank", "unloadBankByName", "unloadBankByKey",
// "pushBankStack", "popBankStack"); each answers true.
void registerBankGlobals(lua_State* L);
