#pragma once

// Brings up a complete main Lua state: the base libraries and the
// framework's script globals, in their fixed order.
class lua_GameFrame {
public:
    static void init();
};
