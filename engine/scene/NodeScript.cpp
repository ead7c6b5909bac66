// The script-facing members of the node (added by the system): the common
// node method set that opens the method table of every node wrapper, and
// the callback object that receives a node's script callbacks.
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/ScriptUserdata.h"
#include "engine/base/String.h"
#include "engine/scene/ColorNode.h"

#include <lua.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// releaseCallbackRef takes no state argument, so it frees registry slots through this pointer.
// While it is null, a node forgets its reference number without freeing the slot.
lua_State* Node::s_pCallbackState = nullptr;

namespace {

// Object arguments: null for nil and other non-objects; any userdata that
// is no engine object raises the argument error.
Node* nodeAt(lua_State* L, int index) {
    return checkScriptArg<Node>(L, index, "Node");
}

Action* actionAt(lua_State* L, int index) {
    return checkScriptArg<Action>(L, index, "Action");
}

// Pushes exactly one value: the node as its own script class, or nil.
void pushNode(lua_State* L, Node* node) {
    // The height is noted first because pushObject may push nothing or several values. Setting it
    // to top + 1 afterwards pads with nil or cuts the surplus, so callers can return 1 without
    // looking.
    const int top = lua_gettop(L);
    if (node) node->pushObject(L);
    lua_settop(L, top + 1);
}

void pushObjectValue(lua_State* L, Object* object) {
    const int top = lua_gettop(L);
    if (object) object->pushMeToLua(L);
    lua_settop(L, top + 1);
}

// A missing or non-numeric argument reads as 0, and fractions are cut toward zero: 2.9 gives 2 and
// -2.9 gives -2.
int intArg(lua_State* L, int index) {
    return static_cast<int>(lua_tonumber(L, index));
}

float floatArg(lua_State* L, int index) {
    return static_cast<float>(lua_tonumber(L, index));
}

// Only a truly absent argument defaults to true. An explicit nil still counts toward the stack
// height and then converts to false, so removeChild(c) cleans up while removeChild(c, nil) does
// not.
bool cleanupArg(lua_State* L, int index) {
    return lua_gettop(L) < index || lua_toboolean(L, index);
}

// Taking the length from Lua keeps embedded zero bytes. Values that are neither strings nor
// numbers give an empty string. A number is turned into a string in its stack slot, which matters
// to code that is walking a table.
std::string textArg(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return text ? std::string(text, length) : std::string();
}

// Returns the result count, so a binding can return this call directly.
int pushPair(lua_State* L, float a, float b) {
    lua_pushnumber(L, a);
    lua_pushnumber(L, b);
    return 2;
}

// Depth first, excluding the starting node: a child is tested, then its whole subtree, then its
// next sibling. If A (tag 1) holds C (tag 5) and is followed by B (tag 5), searching for 5 finds
// C, not B.
Node* findByTag(Node* node, int tag) {
    for (Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

Node* childByStringTag(Node* node, const std::string& tag) {
    for (Node* child : node->getChildren()) {
        if (child->getStringTag() == tag) return child;
    }
    return nullptr;
}

Node* findByStringTag(Node* node, const std::string& tag) {
    for (Node* child : node->getChildren()) {
        if (child->getStringTag() == tag) return child;
        if (Node* found = findByStringTag(child, tag)) return found;
    }
    return nullptr;
}

// Includes the starting node. A node that is no ColorNode is skipped itself, but its children are
// still visited, so coloured nodes below a plain container are reached.
void setCascadeAll(Node* node, bool enabled) {
    if (auto* colored = dynamic_cast<ColorNode*>(node)) colored->setCascadeOpacityEnabled(enabled);
    for (Node* child : node->getChildren())
        setCascadeAll(child, enabled);
}

bool isCallbackObject(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TTABLE || type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA;
}

// A named global can receive field lookups only when it is a table or a
// userdata with a metatable; any other kind would raise a script error
// outside a protected call.
bool isIndexableGlobal(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TTABLE) return true;
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
    // lua_getmetatable pushes only when it succeeds, so this pop belongs to the success path alone
    // and leaves the stack as it was.
    lua_pop(L, 1);
    return true;
}

} // namespace

// --- callback object ---

void Node::releaseCallbackRef() {
    if (m_nCallbackObjRef != -1 && s_pCallbackState)
        luaL_unref(s_pCallbackState, LUA_REGISTRYINDEX, m_nCallbackObjRef);
    // Resetting to -1 makes a second call harmless; otherwise the same slot would be freed twice,
    // possibly after Lua had handed it to another owner.
    m_nCallbackObjRef = -1;
}

// Without copy the node takes over the given registry slot, and releaseCallbackRef will later free
// it, so the caller must not free it too. With copy the node gets its own slot for the same
// object, and each side releases its own. Copying -1, or copying without a state, changes nothing.
void Node::setCallbackLuaObjectRef(lua_State* L, int ref, bool copy) {
    if (!copy) {
        m_nCallbackObjRef = ref;
        return;
    }
    if (ref == -1 || !L) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    // luaL_ref pops the value pushed above, so the stack stays balanced. If that value was nil it
    // returns LUA_REFNIL, which is -1 and so reads as no reference here.
    m_nCallbackObjRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

// On true exactly one value, the callback object, has been added to the stack and the caller must
// pop it; on false the stack is unchanged.
bool Node::getCallbackLuaObject(lua_State* L) {
    if (!L) return false;
    const int top = lua_gettop(L);
    // A reference takes precedence over the name. If its slot holds no usable object the lookup
    // fails at once and the named global is not tried.
    if (m_nCallbackObjRef != -1) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_nCallbackObjRef);
        if (isCallbackObject(L, -1)) return true;
        lua_settop(L, top);
        return false;
    }
    if (m_sCallbackObjName.empty()) return false;
    lua_getglobal(L, m_sCallbackObjName.c_str());
    // An undefined global is an ordinary miss and stays silent, whereas one of the wrong kind
    // asserts below. The name is looked up anew on each call, so a global defined later is still
    // found.
    if (lua_isnil(L, -1)) {
        lua_settop(L, top);
        return false;
    }
    if (!isIndexableGlobal(L, -1)) {
        ENGINE_ASSERT(false, "callback object is neither a table nor a userdata");
        lua_settop(L, top);
        return false;
    }
    return true;
}

int Node::luaSetCallbackLuaObject(lua_State* L) {
    const int type = lua_type(L, 1);
    if (type == LUA_TNIL || type == LUA_TSTRING || type == LUA_TTABLE || type == LUA_TUSERDATA) {
        // The old slot has to go first: storing a new reference over it would lose its number, and
        // for a string the old reference would keep winning over the name. Argument types outside
        // the list above leave the current binding alone.
        releaseCallbackRef();
        if (type == LUA_TSTRING) {
            m_sCallbackObjName = textArg(L, 1);
        } else if (type != LUA_TNIL) {
            // luaL_ref consumes the top value, so a copy is pushed and the argument itself stays
            // at index 1.
            lua_pushvalue(L, 1);
            m_nCallbackObjRef = luaL_ref(L, LUA_REGISTRYINDEX);
        }
    }
    // A node in no scene registers when it enters: registering now would
    // route touches to it offstage and keep it alive through the dispatcher.
    if (checkLuaTouchFunctions() && m_bRunning) registerLuaTouch();
    return 0;
}

int Node::luaGetCallbackLuaObject(lua_State* L) {
    return getCallbackLuaObject(L) ? 1 : 0;
}

int Node::luaSetLuaTouchName(lua_State* L) {
    m_sTouchName = textArg(L, 1);
    if (m_bRunning) registerLuaTouch();
    checkLuaTouchFunctions();
    return 0;
}

// --- hierarchy ---

int Node::luaAddChild(lua_State* L) {
    // Nil and the node itself are turned down with no result. Otherwise the child is returned, so
    // a script can create, attach and keep it in one expression.
    Node* child = nodeAt(L, 1);
    if (!child || child == this) return 0;
    const int args = lua_gettop(L);
    if (args >= 3)
        addChild(child, intArg(L, 2), intArg(L, 3));
    else if (args == 2)
        addChild(child, intArg(L, 2));
    else
        addChild(child);
    pushNode(L, child);
    return 1;
}

int Node::luaRemoveChildByTag(lua_State* L) {
    removeChildByTag(intArg(L, 1), cleanupArg(L, 2));
    return 0;
}

int Node::luaRemoveAllChildrenWithCleanup(lua_State* L) {
    removeAllChildrenWithCleanup(cleanupArg(L, 1));
    return 0;
}

int Node::luaRemoveFromParentAndCleanup(lua_State* L) {
    removeFromParentAndCleanup(cleanupArg(L, 1));
    return 0;
}

int Node::luaResumeActions(lua_State*) {
    resumeSchedulerAndActions();
    return 0;
}

int Node::luaPauseActions(lua_State*) {
    pauseSchedulerAndActions();
    return 0;
}

int Node::luaRemoveChild(lua_State* L) {
    if (Node* child = nodeAt(L, 1)) removeChild(child, cleanupArg(L, 2));
    return 0;
}

int Node::luaReorderChild(lua_State* L) {
    Node* child = nodeAt(L, 1);
    // The parent check keeps another node's child from reaching reorderChild, where it would be
    // looked up among the wrong siblings.
    if (child && child->getParent() == this) reorderChild(child, intArg(L, 2));
    return 0;
}

int Node::luaGetChildByTag(lua_State* L) {
    pushNode(L, getChildByTag(intArg(L, 1)));
    return 1;
}

int Node::luaGetChildByStringTag(lua_State* L) {
    pushNode(L, childByStringTag(this, textArg(L, 1)));
    return 1;
}

int Node::luaGetChildByTagInAllChildren(lua_State* L) {
    pushNode(L, findByTag(this, intArg(L, 1)));
    return 1;
}

int Node::luaGetChildByStringTagInAllChildren(lua_State* L) {
    pushNode(L, findByStringTag(this, textArg(L, 1)));
    return 1;
}

int Node::luaNumberOfRunningActions(lua_State* L) {
    lua_pushnumber(L, numberOfRunningActions());
    return 1;
}

int Node::luaConvertToNodeSpace(lua_State* L) {
    const Point p = convertToNodeSpace(Point(floatArg(L, 1), floatArg(L, 2)));
    return pushPair(L, p.x, p.y);
}

int Node::luaConvertToWorldSpace(lua_State* L) {
    const Point p = convertToWorldSpace(Point(floatArg(L, 1), floatArg(L, 2)));
    return pushPair(L, p.x, p.y);
}

int Node::luaSetCascadeOpacityEnabled(lua_State* L) {
    if (auto* colored = dynamic_cast<ColorNode*>(this))
        colored->setCascadeOpacityEnabled(lua_toboolean(L, 1));
    return 0;
}

int Node::luaSetCascadeOpacityEnabledAll(lua_State* L) {
    setCascadeAll(this, lua_toboolean(L, 1));
    return 0;
}

int Node::luaSetSoundStrArr(lua_State* L) {
    if (!lua_istable(L, 1)) return 0;
    std::vector<std::pair<std::string, std::string>> entries;
    // lua_next expects the previous key on top: nil starts the walk, and each pass must pop the
    // value and leave the key. Converting a numeric key in place would turn it into a string and
    // confuse the next step.
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        lua_pushvalue(L, -2); // a copy, so that converting it leaves the key alone
        std::string key = textArg(L, -1);
        lua_pop(L, 1);
        // Entries whose value is neither a string nor a number are dropped without an error.
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
            lua_pushvalue(L, -1);
            entries.emplace_back(std::move(key), textArg(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    // lua_next visits keys in no fixed order, so sorting makes the result repeatable. Keys compare
    // as text: 1, 2 and 10 come out as 1, 10, 2. Keys with equal text, such as 1 and "1", keep
    // their visiting order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Array* sounds = Array::createWithCapacity(static_cast<unsigned>(entries.size()));
    for (const auto& entry : entries)
        sounds->addObject(String::create(entry.second));
    setSoundStrArr(sounds);
    return 0;
}

int Node::luaGetParent(lua_State* L) {
    pushNode(L, m_pParent);
    return 1;
}

int Node::luaIsChildOf(lua_State* L) {
    Node* ancestor = nodeAt(L, 1);
    bool found = false;
    // The walk starts at the parent, so a node is not its own child, but ancestors at every depth
    // count. With a nil argument the loop does not run and the answer is false.
    for (Node* p = m_pParent; p && ancestor && !found; p = p->m_pParent)
        found = p == ancestor;
    lua_pushboolean(L, found);
    return 1;
}

// --- actions ---

int Node::luaRunAction(lua_State* L) {
    Action* action = actionAt(L, 1);
    if (!action) return 0;
    runAction(action);
    pushObjectValue(L, action);
    return 1;
}

int Node::luaStopAllActions(lua_State*) {
    stopAllActions();
    return 0;
}

int Node::luaStopAction(lua_State* L) {
    if (Action* action = actionAt(L, 1)) stopAction(action);
    return 0;
}

int Node::luaGetActionByTag(lua_State* L) {
    pushObjectValue(L, getActionByTag(intArg(L, 1)));
    return 1;
}

int Node::luaStopActionByTag(lua_State* L) {
    stopActionByTag(intArg(L, 1));
    return 0;
}

int Node::luaFinishActionByTag(lua_State* L) {
    Action* action = getActionByTag(intArg(L, 1));
    if (!action) return 0;
    // stopAction can drop the last reference to the action, so this one keeps it alive through
    // update and stopAction until the matching release.
    action->retain();
    // Applies the action's end state at full progress before it is stopped, where
    // luaStopActionByTag would leave the node wherever the action had brought it.
    action->update(1.0f);
    stopAction(action);
    action->release();
    return 0;
}

// --- properties ---

int Node::luaSetContentSize(lua_State* L) {
    setContentSize(Size(floatArg(L, 1), floatArg(L, 2)));
    return 0;
}

int Node::luaGetContentSize(lua_State* L) {
    return pushPair(L, m_obContentSize.width, m_obContentSize.height);
}

// Takes the same numbers as luaSetContentSize, with no scaling in between; the pixel position
// methods forward in the same way.
int Node::luaSetContentSizeInPixels(lua_State* L) {
    return luaSetContentSize(L);
}

int Node::luaGetContentSizeInPixels(lua_State* L) {
    const Size size = getContentSizeInPixels();
    return pushPair(L, size.width, size.height);
}

int Node::luaGetPosition(lua_State* L) {
    return pushPair(L, m_obPosition.x, m_obPosition.y);
}

int Node::luaSetPosition(lua_State* L) {
    // Goes through the virtual setter instead of writing m_obPosition, so that subclasses can
    // react: ParallaxNode moves its children here.
    setPosition(Point(floatArg(L, 1), floatArg(L, 2)));
    return 0;
}

int Node::luaGetPositionInPixels(lua_State* L) {
    return luaGetPosition(L);
}

int Node::luaSetPositionInPixels(lua_State* L) {
    return luaSetPosition(L);
}

int Node::luaSetAnchorPoint(lua_State* L) {
    setAnchorPoint(Point(floatArg(L, 1), floatArg(L, 2)));
    return 0;
}

int Node::luaGetAnchorPoint(lua_State* L) {
    return pushPair(L, m_obAnchorPoint.x, m_obAnchorPoint.y);
}

int Node::luaGetIsVisible(lua_State* L) {
    lua_pushboolean(L, m_bVisible);
    return 1;
}

int Node::luaSetIsVisible(lua_State* L) {
    setVisible(lua_toboolean(L, 1));
    return 0;
}

int Node::luaSetScaleX(lua_State* L) {
    setScaleX(floatArg(L, 1));
    return 0;
}

int Node::luaSetScaleY(lua_State* L) {
    setScaleY(floatArg(L, 1));
    return 0;
}

int Node::luaGetScaleX(lua_State* L) {
    lua_pushnumber(L, m_fScaleX);
    return 1;
}

int Node::luaGetScaleY(lua_State* L) {
    lua_pushnumber(L, m_fScaleY);
    return 1;
}

int Node::luaGetRotation(lua_State* L) {
    lua_pushnumber(L, m_fRotation);
    return 1;
}

int Node::luaSetRotation(lua_State* L) {
    setRotation(floatArg(L, 1));
    return 0;
}

int Node::luaGetZOrder(lua_State* L) {
    lua_pushnumber(L, m_nZOrder);
    return 1;
}

int Node::luaSetZOrder(lua_State* L) {
    setZOrder(intArg(L, 1));
    return 0;
}

int Node::luaSetTag(lua_State* L) {
    setTag(intArg(L, 1));
    return 0;
}

int Node::luaGetTag(lua_State* L) {
    lua_pushnumber(L, m_nTag);
    return 1;
}

int Node::luaSetLuaName(lua_State* L) {
    m_sLuaName = textArg(L, 1);
    return 0;
}

int Node::luaGetLuaName(lua_State* L) {
    lua_pushstring(L, m_sLuaName.c_str());
    return 1;
}

int Node::luaSetStringTag(lua_State* L) {
    m_sStringTag = textArg(L, 1);
    return 0;
}

int Node::luaGetStringTag(lua_State* L) {
    lua_pushstring(L, m_sStringTag.c_str());
    return 1;
}

int Node::luaGetChildren(lua_State* L) {
    lua_createtable(L, static_cast<int>(m_children.size()), 0);
    // A child without script class is left out: the array stays dense.
    int i = 0;
    for (Node* child : m_children) {
        const int top = lua_gettop(L);
        // The value is stored only if exactly one non-nil value arrived; anything else is cut off
        // the stack. The index advances only on a store, so three children with a classless second
        // one give indices 1 and 2.
        if (child->pushObject(L) == 1 && lua_gettop(L) == top + 1 && !lua_isnil(L, -1))
            lua_rawseti(L, -2, ++i);
        else
            lua_settop(L, top);
    }
    return 1;
}

int Node::luaGetGUID(lua_State* L) {
    lua_pushstring(L, m_sGUID.c_str());
    return 1;
}

} // namespace engine
