#pragma once

#include <lua.hpp>

namespace engine {
class Menu;
}

// The menu entries shared by the script menus, over the engine menu.

// Full window, centred, waiting; the script objects from stack index
// `first` on become children at z 0, 1, 2, ...; false when the layer's
// init fails.
bool qelMenuInitWithItems(engine::Menu* menu, lua_State* L, int first);
// (spacing): a number, a script error otherwise.
void qelMenuAlignVerticallyWithPadding(engine::Menu* menu, lua_State* L);
void qelMenuAlignHorizontallyWithPadding(engine::Menu* menu, lua_State* L);
// (count, count, ...): numbers, truncated; a script error otherwise.
void qelMenuAlignInColumns(engine::Menu* menu, lua_State* L);
void qelMenuAlignInRows(engine::Menu* menu, lua_State* L);
