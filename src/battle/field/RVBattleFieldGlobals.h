#pragma once

#include <lua.hpp>

// Script globals served by the battle field.
// "sleep" (seconds): the calling coroutine sleeps that many seconds of
// battle time (yields).
int scriptSleep(lua_State* L);
// "createSprite" (column, row, unit name, optional delay): a player-side
// unit of the pool at that cell, level -1, switched on and undressed;
// after the delay when it exceeds 0.01 s. The delay is read only when
// exactly four arguments are given. No results.
int scriptCreateSprite(lua_State* L);
// "waitingForAllDevilDead" (seconds): the calling coroutine sleeps that
// many seconds, or until every enemy is dead, and the victory check is
// held (yields).
int scriptWaitingForAllDevilDead(lua_State* L);
