#pragma once

struct lua_State;

// Opens the script XML module "xml" into the state: sets the global table
// "xml" and leaves it on the stack (1 result), as luaL_requiref expects.
// The shared code table is created on the first opening and kept across
// later ones.
int luaopen_xml(lua_State* L);

// Releases the module's code table (application exit); a later opening
// starts again from the five standard entities.
void luaclose_xml();
