#pragma once

#include <lua.hpp>

namespace google::protobuf {
class Message;
}

// The methods of message handles: light userdata pointing at dynamic
// protobuf messages, whose (shared) metatable is the registry table
// "protoRPC_message_method". The 36 functions read and write fields by name
// through reflection. A field name the type does not declare makes a setter
// do nothing and a getter return nothing; a wrong use (a value type the
// field does not have, an index out of range, a repeated-only operation on
// a singular field or the other way round, a swap of two types) is a script
// error.
class lua_protoMessage {
public:
    static constexpr const char* kMetatable = "protoRPC_message_method";

    // Creates the registry table when missing, sets its "__index" to itself
    // and (re)registers the functions.
    static void registerMethods(lua_State* L);
    // Pushes a handle of the message with the registry's metatable.
    static void push(lua_State* L, google::protobuf::Message* message);
};
