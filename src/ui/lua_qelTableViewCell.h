#pragma once

#include "engine/ui/TableViewCell.h"
#include "src/binding/Lunar.h"

// Script class "qelTableViewCell": a table view's cell; its string tag is
// its reuse tag, its view the first child.
class lua_qelTableViewCell : public engine::TableViewCell {
public:
    static const char className[];
    static Lunar<lua_qelTableViewCell>::RegType methods[];

    lua_qelTableViewCell() = default;
    explicit lua_qelTableViewCell(lua_State* L);
    static lua_qelTableViewCell* create();

    int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }

    int luaGetIdx(lua_State* L);
    int luaSetIdx(lua_State* L);
    int luaReset(lua_State* L);
    int luaSetObjectID(lua_State* L);
    int luaGetObjectID(lua_State* L);
    int luaSetView(lua_State* L);
    int luaGetView(lua_State* L);
};

// Script global "LuaTableViewCell_create"([tag]).
int LuaTableViewCell_create(lua_State* L);
