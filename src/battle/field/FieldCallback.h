#pragma once

#include <lua.hpp>

namespace engine {
class Node;
}

// Calls of a function stored in a node's script callback object, with the
// object as the first argument, in the main Lua state:
//   if (FieldCallback::getIntoField(node, "name")) {
//       push the arguments;
//       FieldCallback::callInField(L, count, 0);
//       FieldCallback::getOutOfField(L);
//   }
class FieldCallback {
public:
    // The main Lua state (null when none exists).
    static lua_State* state();
    // With a callback object holding a non-nil field of that name, leaves
    // (object, function, object) on the stack and answers true; otherwise
    // leaves nothing and answers false. Metamethods of the lookup run
    // inside the protected call. hasObject, when given, tells whether the
    // node has a callback object at all.
    static bool getIntoField(engine::Node* node, const char* name, bool* hasObject = nullptr);
    // Calls the function under the object and the arguments pushed after
    // it, through the protected call; the results (or nothing after an
    // error, which the scripts' handler has seen) are left on the stack.
    // Answers the call's status.
    static int callInField(lua_State* L, int argumentCount, int resultCount);
    // Pops the object getIntoField left.
    static void getOutOfField(lua_State* L);
};
