/*
 * Turns script arguments into calls on an engine menu: node objects become its children, numbers
 * become spacings or row and column counts.
 */
#include "src/ui/qelMenuScript.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/director/Director.h"
#include "engine/ui/Menu.h"

#include <vector>

namespace {
std::vector<int> counts(lua_State* L) {
    std::vector<int> result;
    for (int i = 1; i <= lua_gettop(L); ++i)
        result.push_back(static_cast<int>(luaL_checknumber(L, i)));
    return result;
}
} // namespace

bool qelMenuInitWithItems(engine::Menu* menu, lua_State* L, int first) {
    // The menu starts empty because the children are added one at a time below, each with its own
    // z.
    if (!menu->initWithItems({})) return false;
    int z = 0;
    for (int i = first; i <= lua_gettop(L); ++i) {
        auto* node = engine::checkScriptArg<engine::Node>(L, i, "Node");
        // A node that already has a parent is skipped and uses up no z: of A, parented B and C, A
        // gets 0 and C gets 1.
        if (node && !node->getParent()) menu->addChild(node, z++);
    }
    return true;
}

void qelMenuAlignVerticallyWithPadding(engine::Menu* menu, lua_State* L) {
    menu->alignItemsVerticallyWithPadding(static_cast<float>(luaL_checknumber(L, 1)));
}

void qelMenuAlignHorizontallyWithPadding(engine::Menu* menu, lua_State* L) {
    menu->alignItemsHorizontallyWithPadding(static_cast<float>(luaL_checknumber(L, 1)));
}

void qelMenuAlignInColumns(engine::Menu* menu, lua_State* L) {
    menu->alignItemsInColumns(counts(L));
}

void qelMenuAlignInRows(engine::Menu* menu, lua_State* L) {
    menu->alignItemsInRows(counts(L));
}
