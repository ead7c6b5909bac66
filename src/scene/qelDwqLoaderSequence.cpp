/*
 * Takes the files of one request through their loader nodes in order, then calls the script's
 * completion. With async set, an update gives the front file one step; otherwise it loops until
 * the list is empty. The completion call leaves the Lua stack at its entry height on each path.
 */
#include "src/scene/qelDwqLoaderSequence.h"

#include "src/scene/qelDwqLoaderNode.h"

#include "src/core/lua/LuaCall.h"

#include <lua.hpp>

namespace {

// Accepts tables and both kinds of userdata; nil, numbers, strings and functions are refused.
bool isCallbackValue(lua_State* L, int index) {
    const int type = lua_type(L, index);
    return type == LUA_TTABLE || type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA;
}

} // namespace

qelDwqLoaderSequence* qelDwqLoaderSequence::create() {
    auto* sequence = new qelDwqLoaderSequence();
    sequence->autorelease();
    return sequence;
}

qelDwqLoaderSequence::~qelDwqLoaderSequence() {
    // Only unfinished files are still listed here; upDate releases the others as they complete.
    for (qelDwqLoaderNode* node : m_nodes)
        node->release();
}

void qelDwqLoaderSequence::initWithData(const std::vector<std::string>& fileNames, engine::Node* parent,
                                        std::unique_ptr<qelScriptRef> callbackObject,
                                        const std::string& callbackName,
                                        std::unique_ptr<qelScriptRef> callbackArgument,
                                        std::shared_ptr<const qelScriptRef> bindTable, bool async) {
    m_pCallbackObject = std::move(callbackObject);
    m_pCallbackArgument = std::move(callbackArgument);
    m_pBindTable = std::move(bindTable);
    m_strCallbackName = callbackName;
    m_bAsync = async;
    for (const std::string& name : fileNames) {
        auto* node = new qelDwqLoaderNode();
        node->initWithData(name, parent, m_pBindTable, async);
        m_nodes.push_back(node);
    }
    // Remembers that there was work, because the node list is also empty at the end: a request
    // without files finishes with no callback.
    m_bHadFiles = !m_nodes.empty();
}

bool qelDwqLoaderSequence::upDate(lua_State* L) {
    // Fills in the state only when none is held, so a state set earlier is kept.
    if (L && !m_state.get()) m_state.set(L);
    while (!m_nodes.empty()) {
        qelDwqLoaderNode* node = m_nodes.front();
        if (node->upDate(L)) {
            m_nodes.erase(m_nodes.begin());
            node->release();
        }
        if (m_bAsync) break;
    }
    if (!m_nodes.empty()) return false;
    if (m_bHadFiles) {
        // Cleared before the call, so a further update of the finished request does not call the
        // completion again.
        m_bHadFiles = false;
        callCompletion(L);
    }
    return true;
}

// The global function of the callback name (given the argument), or the
// callback object's function of that name (given the object, then the
// argument). Nothing is called for a missing function, or an object or an
// argument of another type; the stack is left as found.
void qelDwqLoaderSequence::callCompletion(lua_State* L) {
    if (!L || m_strCallbackName.empty()) return;
    const int top = lua_gettop(L);
    // An argument that cannot be pushed is left out and the call still goes ahead, while one of a
    // refused type cancels it.
    const bool hasArgument = m_pCallbackArgument && m_pCallbackArgument->push();
    const int argument = lua_gettop(L);
    if (hasArgument && !isCallbackValue(L, argument)) {
        lua_settop(L, top);
        return;
    }
    int args = 0;
    if (m_pCallbackObject) {
        if (!m_pCallbackObject->push() || !isCallbackValue(L, -1)) {
            lua_settop(L, top);
            return;
        }
        const int object = lua_gettop(L);
        if (!protectedGetField(L, object, m_strCallbackName.c_str()) || lua_isnil(L, -1)) {
            lua_settop(L, top);
            return;
        }
        // Lua expects the function directly below its arguments, so object and argument are copied
        // above it. From an empty stack: argument 1, object 2, function 3, object copy 4, argument
        // copy 5, and args is 2.
        lua_pushvalue(L, object);
        args = 1;
    } else {
        lua_getglobal(L, m_strCallbackName.c_str());
        if (lua_isnil(L, -1)) {
            lua_settop(L, top);
            return;
        }
    }
    if (hasArgument) {
        lua_pushvalue(L, argument);
        ++args;
    }
    klua_callk(L, args, 0);
    lua_settop(L, top);
}
