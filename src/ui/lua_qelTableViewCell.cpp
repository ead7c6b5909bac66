/*
 * Lets scripts create and fill table view cells. Both ways of creating a cell run init and then
 * autorelease, so a cell nobody retains goes away with the pool. The content is one child node:
 * luaSetView clears the cell before adding it, and luaGetView reads the first child back.
 */
#include "src/ui/lua_qelTableViewCell.h"

#include "engine/base/ScriptUserdata.h"
#include "src/binding/NodeMethods.h"

const char lua_qelTableViewCell::className[] = "qelTableViewCell";

Lunar<lua_qelTableViewCell>::RegType lua_qelTableViewCell::methods[] = {
    LUA_NODE_METHODS,
    {"getIdx", &lua_qelTableViewCell::luaGetIdx},
    {"setIdx", &lua_qelTableViewCell::luaSetIdx},
    {"reset", &lua_qelTableViewCell::luaReset},
    {"setObjectID", &lua_qelTableViewCell::luaSetObjectID},
    {"getObjectID", &lua_qelTableViewCell::luaGetObjectID},
    {"setView", &lua_qelTableViewCell::luaSetView},
    {"getView", &lua_qelTableViewCell::luaGetView},
    {nullptr, nullptr},
};

lua_qelTableViewCell::lua_qelTableViewCell(lua_State*) {
    init();
    autorelease();
}

lua_qelTableViewCell* lua_qelTableViewCell::create() {
    auto* cell = new lua_qelTableViewCell();
    cell->init();
    cell->autorelease();
    return cell;
}

int lua_qelTableViewCell::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_qelTableViewCell::pushMeToLua(lua_State* L) {
    Lunar<lua_qelTableViewCell>::push(L, this, false);
    return 1;
}

namespace {
// The last argument as an unsigned number (a negative one wraps, as the
// native index does).
unsigned lastUnsignedArg(lua_State* L) {
    // The last argument counts, so (2, 5) yields 5; an empty call yields 0.
    const int top = lua_gettop(L);
    if (top < 1) return 0;
    return static_cast<unsigned>(static_cast<long long>(lua_tonumber(L, top)));
}
} // namespace

int lua_qelTableViewCell::luaGetIdx(lua_State* L) {
    lua_pushnumber(L, getIdx());
    return 1;
}

int lua_qelTableViewCell::luaSetIdx(lua_State* L) {
    setIdx(lastUnsignedArg(L));
    return 0;
}

int lua_qelTableViewCell::luaReset(lua_State*) {
    reset();
    return 0;
}

int lua_qelTableViewCell::luaSetObjectID(lua_State* L) {
    setObjectID(lastUnsignedArg(L));
    return 0;
}

int lua_qelTableViewCell::luaGetObjectID(lua_State* L) {
    lua_pushnumber(L, getObjectID());
    return 1;
}

int lua_qelTableViewCell::luaSetView(lua_State* L) {
    auto* view = engine::checkScriptArg<engine::Node>(L, 1, "Node");
    // A cell cannot be its own child, so passing the cell itself is ignored and its present
    // content stays.
    if (!view || view == this) return 0;
    // The view may already be this cell's child; without this extra reference the removal below
    // could destroy it before it is added again.
    view->retain();
    removeAllChildrenWithCleanup(true);
    // After the clearing above, a parent found here is another node, and the view must leave it
    // before it can be added to this one.
    if (view->getParent()) view->removeFromParentAndCleanup(false);
    addChild(view);
    view->release();
    return 0;
}

int lua_qelTableViewCell::luaGetView(lua_State* L) {
    // An empty cell gives no result, which a script sees as nil.
    if (getChildren().empty()) return 0;
    const int top = lua_gettop(L);
    getChildren().front()->pushMeToLua(L);
    // Keeps exactly one value above the old top, as the returned count promises.
    lua_settop(L, top + 1);
    return 1;
}

int LuaTableViewCell_create(lua_State* L) {
    lua_qelTableViewCell* cell = lua_qelTableViewCell::create();
    // A number is not taken as a tag; such a cell is created without one.
    if (lua_type(L, 1) == LUA_TSTRING) cell->setStringTag(lua_tostring(L, 1));
    return cell->pushMeToLua(L);
}
