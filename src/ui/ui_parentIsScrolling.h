#pragma once

#include <lua.hpp>

// Script globals that tell a node's press handler whether the list it sits
// in is being scrolled; false for an argument that is no node.
// "qelUtil_parentIsScrollingByCheckTableView"(node): the first scroll view
// above the node.
int qelUtil_parentIsScrollingByCheckTableView(lua_State* L);
// "qelUtil_parentIsScrollingByCheckScrollLayer"(node): the first scroll
// layer above the node.
int qelUtil_parentIsScrollingByCheckScrollLayer(lua_State* L);
// "qelUtil_parentIsScrolling"(node): any scrolling scroll layer or scroll
// view from the node (included) up to the root.
int qelUtil_parentIsScrolling(lua_State* L);
