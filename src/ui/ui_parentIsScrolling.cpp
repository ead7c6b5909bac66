/*
 * Walks up the parent chain from a script node and pushes one boolean saying whether a list around
 * it is scrolling. The two typed checks let the nearest ancestor of their type decide, while the
 * general one goes on until it finds a scrolling list or passes the root.
 */
#include "src/ui/ui_parentIsScrolling.h"

#include "engine/base/ScriptUserdata.h"
#include "engine/ui/ScrollView.h"
#include "src/ui/lua_ScrollLayer.h"

namespace {

engine::Node* nodeArg(lua_State* L) {
    return dynamic_cast<engine::Node*>(engine::scriptObjectAt(L, 1));
}

// Whether the first ancestor of type T is scrolling.
template <class T> int firstAncestorScrolling(lua_State* L) {
    bool scrolling = false;
    if (engine::Node* node = nodeArg(L)) {
        for (engine::Node* up = node->getParent(); up; up = up->getParent()) {
            if (auto* list = dynamic_cast<T*>(up)) {
                scrolling = list->qelGetIsScrolling();
                // The nearest match settles it, even when it is still and a list further out is
                // scrolling.
                break;
            }
        }
    }
    lua_pushboolean(L, scrolling);
    return 1;
}

} // namespace

int qelUtil_parentIsScrollingByCheckTableView(lua_State* L) {
    return firstAncestorScrolling<engine::ScrollView>(L);
}

int qelUtil_parentIsScrollingByCheckScrollLayer(lua_State* L) {
    return firstAncestorScrolling<lua_ScrollLayer>(L);
}

int qelUtil_parentIsScrolling(lua_State* L) {
    bool scrolling = false;
    for (engine::Node* up = nodeArg(L); up && !scrolling; up = up->getParent()) {
        if (auto* layer = dynamic_cast<lua_ScrollLayer*>(up)) scrolling = layer->qelGetIsScrolling();
        // Both casts can succeed on one node, so the layer's answer is kept with the or instead of
        // being overwritten.
        if (auto* view = dynamic_cast<engine::ScrollView*>(up))
            scrolling = scrolling || view->qelGetIsScrolling();
    }
    lua_pushboolean(L, scrolling);
    return 1;
}
