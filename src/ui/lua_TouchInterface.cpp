/*
 * Carries touches from engine nodes to Lua functions named after the node's touch name.
 * CheckExistLuaTouchFunction looks the handlers up and records which exist, while the call methods
 * look them up again each time, so a handler replaced later takes effect. Each call formats the
 * name, pushes the function and its arguments, runs it and restores the stack to its earlier
 * height. The callback object and the globals are alternatives: a node with an object never falls
 * back to a global. The state and the sound player are static, shared by all nodes.
 */
#include "src/ui/lua_TouchInterface.h"

#include "engine/director/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/core/lua/LuaCall.h"

#include <cstdio>

using engine::Node;
using engine::Touch;

lua_TouchInterface::PlayEffectFunc lua_TouchInterface::s_pPlayEffectFunc = nullptr;
lua_State* lua_TouchInterface::s_pState = nullptr;

// The buffer also holds the terminating zero, so 335 characters fit. "onTouchBegin_" takes 13 of
// them, which leaves 322 for the touch name.
bool qelFormatTouchName(char (&buffer)[lua_TouchInterface::kNameBufferSize], const char* format,
                        const char* a, const char* b) {
    const int written = b ? std::snprintf(buffer, sizeof buffer, format, a, b)
                          : std::snprintf(buffer, sizeof buffer, format, a);
    // snprintf returns the length it needed, not what it wrote, so a result equal to the buffer
    // size already means a cut name.
    if (written < 0 || written >= static_cast<int>(sizeof buffer)) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

lua_State* lua_TouchInterface::luaState() {
    return s_pState ? s_pState : g_pLuaState;
}

// A cross-cast: this class and engine::Node are unrelated, and only the complete object can join
// them. It gives null when the object is no node.
engine::Node* lua_TouchInterface::touchNode() {
    return dynamic_cast<Node*>(this);
}

int lua_TouchInterface::setEnableLuaTouch(lua_State* L) {
    setEnableLuaTouch(lua_tobooleanEx(L, 1));
    return 0;
}

int lua_TouchInterface::getEnableLuaTouch(lua_State* L) {
    lua_pushboolean(L, getEnableLuaTouch());
    return 1;
}

// Inside every scroll layer above the node (a touch its clip hides is
// outside), then inside the node's box; a layer or a scene measures from
// its anchor point.
bool lua_TouchInterface::containsTouchInNode(Node* node, Touch* touch) {
    if (!node || !touch) return false;
    for (const Node* p = node->getParent(); p; p = p->getParent())
        if (p->isScrollLayer() && !p->scrollLayerContainsTouch(touch)) return false;
    // From here p is the touch in the node's own coordinates; it is no longer the parent pointer
    // of the loop above.
    engine::Point p = node->convertTouchToNodeSpace(touch);
    if (dynamic_cast<engine::Layer*>(node) || dynamic_cast<engine::Scene*>(node))
        p = p + node->getAnchorPointInPoints();
    const engine::Size& size = node->getContentSize();
    // All four edges count as inside: for a 100 by 50 node both x = 0 and x = 100 hit, and x = 101
    // misses.
    return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

bool lua_TouchInterface::containsTouchLocation(Touch* touch) {
    return containsTouchInNode(touchNode(), touch);
}

int lua_TouchInterface::pushTouchFunction(lua_State* L, Node* node, const char* name) {
    const int top = lua_gettop(L);
    // On success the object is on top of the stack, which is why the lookup below uses index -1.
    if (node->getCallbackLuaObject(L)) {
        protectedGetField(L, -1, name);
        if (lua_isfunction(L, -1)) {
            // Lua expects the function beneath its arguments, so it moves under the object, which
            // becomes the first argument.
            lua_insert(L, -2); // function, object
            return 1;
        }
        // Drops the object and the failed lookup, so the caller finds the stack as it left it.
        lua_settop(L, top);
        return -1;
    }
    lua_getglobal(L, name);
    if (lua_isfunction(L, -1)) return 0;
    lua_settop(L, top);
    return -1;
}

int lua_TouchInterface::pushTouchArguments(lua_State* L, Node* node, Touch* touch, bool withInside) {
    const int top = lua_gettop(L);
    node->pushMeToLua(L);
    // Forces exactly one value for the node, whatever pushMeToLua left: extras are cut off, and a
    // missing value becomes nil. The count below relies on this.
    lua_settop(L, top + 1);
    int count = 1;
    if (withInside) {
        lua_pushboolean(L, containsTouchInNode(node, touch));
        ++count;
    }
    const engine::Point p = node->convertTouchToNodeSpace(touch);
    lua_pushnumber(L, p.x);
    lua_pushnumber(L, p.y);
    // Node, x and y make 3; with the inside flag it is 4. The callback object is not included, as
    // pushTouchFunction counts it.
    return count + 2;
}

bool lua_TouchInterface::CheckExistLuaTouchFunction() {
    Node* node = touchNode();
    if (!node) return false;
    // Cleared before the checks below, so a node with no name or no state does not keep flags from
    // an earlier lookup.
    m_bHasBegin = m_bHasMove = m_bHasEnd = false;
    lua_State* L = luaState();
    const std::string& name = node->getTouchName();
    if (!L || name.empty()) return false;
    char names[3][kNameBufferSize];
    if (!qelFormatTouchName(names[0], "onTouchBegin_%s", name.c_str()) ||
        !qelFormatTouchName(names[1], "onTouchMove_%s", name.c_str()) ||
        !qelFormatTouchName(names[2], "onTouchEnd_%s", name.c_str()))
        return false;
    bool* flags[3] = {&m_bHasBegin, &m_bHasMove, &m_bHasEnd};
    const int top = lua_gettop(L);
    // Fetched once for all three lookups; it stays on the stack until the final settop.
    const bool withObject = node->getCallbackLuaObject(L);
    for (int i = 0; i < 3; ++i) {
        if (withObject)
            protectedGetField(L, -1, names[i]);
        else
            lua_getglobal(L, names[i]);
        *flags[i] = !lua_isnil(L, -1);
        // Removes only the looked-up value, which brings the callback object back to the top for
        // the next round.
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return m_bHasBegin || m_bHasMove || m_bHasEnd;
}

bool lua_TouchInterface::callLuaTouchBegin(Touch* touch) {
    Node* node = touchNode();
    lua_State* L = luaState();
    if (!node || !L) return false;
    char name[kNameBufferSize];
    if (!qelFormatTouchName(name, "onTouchBegin_%s", node->getTouchName().c_str())) return false;
    const int top = lua_gettop(L);
    const int self = pushTouchFunction(L, node, name);
    // Nothing has to be restored here, since a failed push leaves the stack unchanged.
    if (self < 0) return false;
    // A method gets the object plus three arguments, 4 in all; a global gets 3.
    const int args = self + pushTouchArguments(L, node, touch, false);
    klua_callk(L, args, 1);
    // Only the boolean false refuses the touch. A handler that returns nothing yields nil here and
    // so accepts it, as does one returning 0.
    const bool accepted = !(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_settop(L, top);
    return accepted;
}

void lua_TouchInterface::callLuaTouchMove(Touch* touch) {
    Node* node = touchNode();
    lua_State* L = luaState();
    if (!node || !L) return;
    char name[kNameBufferSize];
    if (!qelFormatTouchName(name, "onTouchMove_%s", node->getTouchName().c_str())) return;
    const int top = lua_gettop(L);
    const int self = pushTouchFunction(L, node, name);
    if (self < 0) return;
    // With the inside flag, a method receives 5 arguments and a global 4.
    const int args = self + pushTouchArguments(L, node, touch, true);
    klua_callk(L, args, 1);
    // Also discards the handler's result, which has no meaning for a move.
    lua_settop(L, top);
}

bool lua_TouchInterface::callLuaTouchEnd(Touch* touch, const char* prefix) {
    Node* node = touchNode();
    lua_State* L = luaState();
    if (!node || !L) return false;
    char name[kNameBufferSize];
    // A touch name "ok" with prefix "onTouchEndEx" gives "onTouchEndEx_ok"; without a prefix it
    // gives "onTouchEnd_ok".
    const bool fits = prefix ? qelFormatTouchName(name, "%s_%s", prefix, node->getTouchName().c_str())
                             : qelFormatTouchName(name, "onTouchEnd_%s", node->getTouchName().c_str());
    if (!fits) return false;
    const int top = lua_gettop(L);
    const int self = pushTouchFunction(L, node, name);
    if (self < 0) return false;
    const int args = self + pushTouchArguments(L, node, touch, true);
    klua_callk(L, args, 1);
    // Same rule as for begin: nil or any other non-boolean result counts as true.
    const bool result = !(lua_isboolean(L, -1) && !lua_toboolean(L, -1));
    lua_settop(L, top);
    return result;
}

void lua_TouchInterface::playTouchSound(Node* node) {
    lua_State* L = luaState();
    if (!node || !L || !s_pPlayEffectFunc) return;
    const char* sound = node->getSound();
    if (!sound) return;
    char begin[kNameBufferSize];
    char end[kNameBufferSize];
    const char* name = node->getTouchName().c_str();
    // Both names must fit, even though one handler would be enough; otherwise no sound is played.
    if (!qelFormatTouchName(begin, "onTouchBegin_%s", name) ||
        !qelFormatTouchName(end, "onTouchEnd_%s", name))
        return;
    const int top = lua_gettop(L);
    bool found = false;
    if (node->getCallbackLuaObject(L)) {
        protectedGetField(L, -1, begin);
        found = !lua_isnil(L, -1);
        // Either handler suffices, so the second lookup happens only when the first finds nil. The
        // object branch tries begin first and the global branch end first, with the same outcome.
        if (!found) {
            lua_pop(L, 1);
            protectedGetField(L, -1, end);
            found = !lua_isnil(L, -1);
        }
    } else {
        lua_getglobal(L, end);
        found = !lua_isnil(L, -1);
        if (!found) {
            lua_pop(L, 1);
            lua_getglobal(L, begin);
            found = !lua_isnil(L, -1);
        }
    }
    // The stack is restored before the player runs, on the found and the not-found path alike.
    lua_settop(L, top);
    if (found) s_pPlayEffectFunc(sound, false);
}
