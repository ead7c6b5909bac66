/*
 * Binds reflection on protobuf messages to a table of Lua functions, so scripts work on a message
 * through a bare pointer and a field name. A call first resolves argument 1 through checkHandle,
 * which asks qelMessageHandles whether the pointer is still live. Where a field is involved, its
 * descriptor is then looked up and its type, repeatedness and index are checked before reflection
 * touches the message. The order matters: protobuf treats a mismatched reflection call as a fatal
 * usage error, while the checks here end in a script error. Sub-messages are entered in
 * qelMessageHandles before they are pushed as new handles.
 */
#include "src/online/lua_protoMessage.h"

#include "engine/base/Assert.h"
#include "src/online/qelMessageHandles.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

namespace {

// The value types a script function can be bound to. Message fields are absent because they travel
// as handles through addMessage and getMessage.
enum class Kind { Int32, Int64, UInt32, UInt64, Float, Double, Bool, String, Enum };

// Types are compared by C++ type, not by wire type, so one kind serves several declarations: Int32
// also covers sint32 and sfixed32, and String also covers bytes.
FieldDescriptor::CppType cppTypeOf(Kind kind) {
    switch (kind) {
    case Kind::Int32:
        return FieldDescriptor::CPPTYPE_INT32;
    case Kind::Int64:
        return FieldDescriptor::CPPTYPE_INT64;
    case Kind::UInt32:
        return FieldDescriptor::CPPTYPE_UINT32;
    case Kind::UInt64:
        return FieldDescriptor::CPPTYPE_UINT64;
    case Kind::Float:
        return FieldDescriptor::CPPTYPE_FLOAT;
    case Kind::Double:
        return FieldDescriptor::CPPTYPE_DOUBLE;
    case Kind::Bool:
        return FieldDescriptor::CPPTYPE_BOOL;
    case Kind::String:
        return FieldDescriptor::CPPTYPE_STRING;
    case Kind::Enum:
        return FieldDescriptor::CPPTYPE_ENUM;
    }
    // Reached only by a value outside the enumeration, since the cases above cover each
    // enumerator.
    return FieldDescriptor::CPPTYPE_INT32;
}

// Only a message that is alive passes: any other light userdata shares the
// handles' metatable, and a sub-message may have gone with its parent.
Message* checkHandle(lua_State* L, int index) {
    // For light userdata this compares only the metatable and yields the pointer itself, so
    // nothing may be read through it before the isAlive test below.
    auto* message = static_cast<Message*>(luaL_checkudata(L, index, lua_protoMessage::kMetatable));
    if (!qelMessageHandles::shared().isAlive(message))
        luaL_error(L, "bad argument #%d: not a live message handle", index);
    return message;
}

// The field named by argument 2, or null when the type has none.
const FieldDescriptor* findField(lua_State* L, Message* message) {
    const char* name = luaL_checkstring(L, 2);
    // The lookup is exact and case-sensitive, and covers the fields declared in the message type
    // itself, not extensions.
    return message->GetDescriptor()->FindFieldByName(name);
}

// Must pass before a typed reflection call. luaL_error does not return, so code after a call to
// this can rely on the match.
void requireType(lua_State* L, const FieldDescriptor* field, FieldDescriptor::CppType type) {
    if (field->cpp_type() != type)
        luaL_error(L, "field %s is of type %s, not %s", field->name().c_str(), field->cpp_type_name(),
                   FieldDescriptor::CppTypeName(type));
}

// Singular and repeated fields have separate reflection calls, and the wrong family is a fatal
// usage error in protobuf. The error text states what the field is, not what was wanted.
void requireRepeated(lua_State* L, const FieldDescriptor* field, bool repeated) {
    if (field->is_repeated() != repeated)
        luaL_error(L, "field %s is %s", field->name().c_str(),
                   field->is_repeated() ? "repeated" : "not repeated");
}

int checkIndex(lua_State* L, const Message* message, const FieldDescriptor* field, int arg) {
    const lua_Number number = luaL_checknumber(L, arg);
    const int size = message->GetReflection()->FieldSize(*message, field);
    // Written as a negated range so that NaN, for which both comparisons are false, is rejected
    // too. An empty field rejects every index.
    if (!(number >= 0 && number < size))
        luaL_error(L, "field %s: index %f out of range (size %d)", field->name().c_str(), number, size);
    return static_cast<int>(number);
}

// A script number as a 64-bit integer, clamped to the range.
std::int64_t toInt64(lua_Number value) {
    // NaN and out-of-range values are handled first because converting them to an integer is
    // undefined in C++.
    if (std::isnan(value)) return 0;
    // As a double this literal rounds up to 2^63, so the comparison catches the first value that
    // no longer fits. The next double below it converts exactly.
    if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    // The fraction is dropped towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(value);
}

// Script integers are 32-bit on the target: numbers are cut to 32 bits.
std::int32_t toInt32(lua_Number value) {
    // Going through 64 bits keeps the low 32 bits instead of clamping to the 32-bit range:
    // 4294967295 becomes -1, and 4294967301 becomes 5. A huge number such as 1e30 is first clamped
    // to the 64-bit maximum, whose low bits are all ones, and so also gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(toInt64(value)));
}

// Writes argument valueArg into the field: appended (index < -1), set
// (index -1) or the element at index.
void writeValue(lua_State* L, Message* message, const FieldDescriptor* field, Kind kind, int valueArg,
                int index) {
    const Reflection* r = message->GetReflection();
    // One index selects among three reflection calls, so callers must have matched it to the
    // field: -2 from addTyped for a repeated field, -1 for a singular one, and a checked position
    // otherwise.
    const bool add = index < -1;
    const bool element = index >= 0;
    switch (kind) {
    case Kind::Int32: {
        const std::int32_t v = toInt32(luaL_checknumber(L, valueArg));
        add       ? r->AddInt32(message, field, v)
        : element ? r->SetRepeatedInt32(message, field, index, v)
                  : r->SetInt32(message, field, v);
        break;
    }
    case Kind::Int64: {
        const std::int64_t v = toInt64(luaL_checknumber(L, valueArg));
        add       ? r->AddInt64(message, field, v)
        : element ? r->SetRepeatedInt64(message, field, index, v)
                  : r->SetInt64(message, field, v);
        break;
    }
    case Kind::UInt32: {
        // Negative numbers wrap: -1 is stored as 4294967295, which pushValue hands back as -1.
        const auto v = static_cast<std::uint32_t>(toInt64(luaL_checknumber(L, valueArg)));
        add       ? r->AddUInt32(message, field, v)
        : element ? r->SetRepeatedUInt32(message, field, index, v)
                  : r->SetUInt32(message, field, v);
        break;
    }
    case Kind::UInt64: {
        // A negative number wraps to the top of the unsigned range, so -1 is stored as
        // 18446744073709551615. Positive numbers pass through the signed clamp, which makes 2^63-1
        // the largest value they can give.
        const auto v = static_cast<std::uint64_t>(toInt64(luaL_checknumber(L, valueArg)));
        add       ? r->AddUInt64(message, field, v)
        : element ? r->SetRepeatedUInt64(message, field, index, v)
                  : r->SetUInt64(message, field, v);
        break;
    }
    case Kind::Float: {
        // Narrowing rounds to the nearest float, so 0.1 reads back as about 0.1000000015.
        const auto v = static_cast<float>(luaL_checknumber(L, valueArg));
        add       ? r->AddFloat(message, field, v)
        : element ? r->SetRepeatedFloat(message, field, index, v)
                  : r->SetFloat(message, field, v);
        break;
    }
    case Kind::Double: {
        const double v = luaL_checknumber(L, valueArg);
        add       ? r->AddDouble(message, field, v)
        : element ? r->SetRepeatedDouble(message, field, index, v)
                  : r->SetDouble(message, field, v);
        break;
    }
    case Kind::Bool: {
        // Lua truth applies and no type is checked: 0 and the empty string count as true, while
        // nil, false and a missing argument give false.
        const bool v = lua_toboolean(L, valueArg) != 0;
        add       ? r->AddBool(message, field, v)
        : element ? r->SetRepeatedBool(message, field, index, v)
                  : r->SetBool(message, field, v);
        break;
    }
    case Kind::String: {
        std::size_t length = 0;
        // The explicit length keeps zero bytes inside the value, which bytes fields need. The
        // argument is checked before the std::string exists, so a script error here has no string
        // to leave behind.
        const char* bytes = luaL_checklstring(L, valueArg, &length);
        std::string v(bytes, length);
        add       ? r->AddString(message, field, std::move(v))
        : element ? r->SetRepeatedString(message, field, index, std::move(v))
                  : r->SetString(message, field, std::move(v));
        break;
    }
    case Kind::Enum: {
        const char* name = luaL_checkstring(L, valueArg);
        const auto* value = field->enum_type()->FindValueByName(name);
        // An enum name the type does not declare leaves the message unchanged and raises no error;
        // an add then appends nothing.
        if (!value) return;
        add       ? r->AddEnum(message, field, value)
        : element ? r->SetRepeatedEnum(message, field, index, value)
                  : r->SetEnum(message, field, value);
        break;
    }
    }
}

// Pushes the field's value (index -1) or the element at index.
void pushValue(lua_State* L, const Message* message, const FieldDescriptor* field, Kind kind, int index) {
    const Reflection* r = message->GetReflection();
    const bool element = index >= 0;
    switch (kind) {
    case Kind::Int32:
        lua_pushinteger(L,
                        element ? r->GetRepeatedInt32(*message, field, index) : r->GetInt32(*message, field));
        break;
    case Kind::Int64:
        // Lua numbers are doubles by default, so integers beyond 2^53 may be rounded:
        // 9007199254740993 reads as 9007199254740992.
        lua_pushnumber(L, static_cast<lua_Number>(element ? r->GetRepeatedInt64(*message, field, index)
                                                          : r->GetInt64(*message, field)));
        break;
    case Kind::UInt32:
        // The 32 bits as a signed integer, as scripts have always read them.
        lua_pushinteger(L, static_cast<std::int32_t>(element ? r->GetRepeatedUInt32(*message, field, index)
                                                             : r->GetUInt32(*message, field)));
        break;
    case Kind::UInt64:
        lua_pushnumber(L, static_cast<lua_Number>(element ? r->GetRepeatedUInt64(*message, field, index)
                                                          : r->GetUInt64(*message, field)));
        break;
    case Kind::Float:
        lua_pushnumber(L,
                       element ? r->GetRepeatedFloat(*message, field, index) : r->GetFloat(*message, field));
        break;
    case Kind::Double:
        lua_pushnumber(L, element ? r->GetRepeatedDouble(*message, field, index)
                                  : r->GetDouble(*message, field));
        break;
    case Kind::Bool:
        lua_pushboolean(L,
                        element ? r->GetRepeatedBool(*message, field, index) : r->GetBool(*message, field));
        break;
    case Kind::String: {
        const std::string v =
            element ? r->GetRepeatedString(*message, field, index) : r->GetString(*message, field);
        // Pushed by length, so zero bytes inside the value survive the trip to Lua.
        lua_pushlstring(L, v.data(), v.size());
        break;
    }
    case Kind::Enum: {
        const auto* value =
            element ? r->GetRepeatedEnum(*message, field, index) : r->GetEnum(*message, field);
        // Enums cross to scripts by name in both directions, so the result can be passed back to
        // SetEnum.
        lua_pushstring(L, value->name().c_str());
        break;
    }
    }
}

// The typed field of argument 2 for a value function, or null (nothing to
// do) when the type has no such field.
const FieldDescriptor* typedField(lua_State* L, Message* message, Kind kind) {
    const FieldDescriptor* field = findField(L, message);
    if (!field) return nullptr;
    // Enum functions take this exit before requireType: enum_type() is null for a field of another
    // type, so the mismatch meets the assertion and then counts as a missing field.
    if (kind == Kind::Enum && !field->enum_type()) {
        ENGINE_ASSERT(false, "enum not found");
        return nullptr;
    }
    requireType(L, field, cppTypeOf(kind));
    return field;
}

// Script arguments are handle, field name, value. The -2 tells writeValue to append.
int addTyped(lua_State* L, Kind kind) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = typedField(L, message, kind);
    if (!field) return 0;
    requireRepeated(L, field, true);
    writeValue(L, message, field, kind, 3, -2);
    return 0;
}

// Arguments are handle, field name, value and, for a repeated field, the index of an existing
// element. Setting at the index equal to the size is an error; growing the field is addTyped's
// job.
int setTyped(lua_State* L, Kind kind) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = typedField(L, message, kind);
    if (!field) return 0;
    const int index = field->is_repeated() ? checkIndex(L, message, field, 4) : -1;
    writeValue(L, message, field, kind, 3, index);
    return 0;
}

// With no value to write, the index moves up to argument 3. An unset singular field yields its
// default value, while an unknown name yields no result at all.
int getTyped(lua_State* L, Kind kind) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = typedField(L, message, kind);
    if (!field) return 0;
    const int index = field->is_repeated() ? checkIndex(L, message, field, 3) : -1;
    pushValue(L, message, field, kind, index);
    return 1;
}

// A message field of argument 2, or null when the type has no such field.
const FieldDescriptor* messageField(lua_State* L, Message* message) {
    const FieldDescriptor* field = findField(L, message);
    if (field) requireType(L, field, FieldDescriptor::CPPTYPE_MESSAGE);
    return field;
}

int addMessage(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = messageField(L, message);
    if (!field) return 0;
    requireRepeated(L, field, true);
    Message* sub = message->GetReflection()->AddMessage(message, field);
    // The new element is the last one, so its index is the size after the addition less one: the
    // first addition registers index 0. Registration comes before the push because checkHandle
    // will ask about this pointer when the script uses it.
    qelMessageHandles::shared().addSub(message, field,
                                       message->GetReflection()->FieldSize(*message, field) - 1, sub);
    lua_protoMessage::push(L, sub);
    return 1;
}

int getMessage(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = messageField(L, message);
    if (!field) return 0;
    const Reflection* r = message->GetReflection();
    const int index = field->is_repeated() ? checkIndex(L, message, field, 3) : -1;
    // The mutable accessors return something a script can write into, and for a singular field
    // that was unset they create the sub-message. Merely getting it therefore makes HasField
    // answer true afterwards.
    Message* sub =
        index >= 0 ? r->MutableRepeatedMessage(message, field, index) : r->MutableMessage(message, field);
    // A singular field is registered with index -1, a repeated one with the element's position.
    qelMessageHandles::shared().addSub(message, field, index, sub);
    lua_protoMessage::push(L, sub);
    return 1;
}

int hasField(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = findField(L, message);
    if (!field) return 0;
    // Presence is defined for singular fields only; for a repeated one scripts ask FieldSize.
    requireRepeated(L, field, false);
    lua_pushboolean(L, message->GetReflection()->HasField(*message, field));
    return 1;
}

int fieldSize(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = findField(L, message);
    if (!field) return 0;
    requireRepeated(L, field, true);
    lua_pushinteger(L, message->GetReflection()->FieldSize(*message, field));
    return 1;
}

int swap(lua_State* L) {
    Message* message = checkHandle(L, 1);
    Message* other = checkHandle(L, 2);
    // Descriptors are compared by identity, so equal type names from two descriptor pools do not
    // count as the same type.
    if (message->GetDescriptor() != other->GetDescriptor())
        luaL_error(L, "Swap of %s and %s", message->GetDescriptor()->full_name().c_str(),
                   other->GetDescriptor()->full_name().c_str());
    if (message != other) message->GetReflection()->Swap(message, other);
    return 0;
}

int swapElements(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = findField(L, message);
    if (!field) return 0;
    requireRepeated(L, field, true);
    // Both positions are checked before anything moves, so a bad second index leaves the field as
    // it was.
    const int a = checkIndex(L, message, field, 3);
    const int b = checkIndex(L, message, field, 4);
    message->GetReflection()->SwapElements(message, field, a, b);
    return 0;
}

int removeLast(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = findField(L, message);
    if (!field) return 0;
    requireRepeated(L, field, true);
    // Reflection expects at least one element here, so the empty case has to be turned into a
    // script error first.
    if (message->GetReflection()->FieldSize(*message, field) == 0)
        luaL_error(L, "RemoveLast of the empty field %s", field->name().c_str());
    message->GetReflection()->RemoveLast(message, field);
    return 0;
}

// Takes singular and repeated fields alike, so there is no requireRepeated: the first becomes
// unset, the second empty.
int clearField(lua_State* L) {
    Message* message = checkHandle(L, 1);
    const FieldDescriptor* field = findField(L, message);
    if (field) message->GetReflection()->ClearField(message, field);
    return 0;
}

int clear(lua_State* L) {
    checkHandle(L, 1)->Clear();
    return 0;
}

// The names are what scripts call, so renaming an entry breaks them. The lambdas capture nothing,
// which lets them convert to plain Lua C functions while fixing the Kind; the null pair ends the
// list for luaL_setfuncs.
const luaL_Reg kFunctions[] = {
    {"AddInt32", [](lua_State* L) { return addTyped(L, Kind::Int32); }},
    {"AddInt64", [](lua_State* L) { return addTyped(L, Kind::Int64); }},
    {"AddUInt32", [](lua_State* L) { return addTyped(L, Kind::UInt32); }},
    {"AddUInt64", [](lua_State* L) { return addTyped(L, Kind::UInt64); }},
    {"AddFloat", [](lua_State* L) { return addTyped(L, Kind::Float); }},
    {"AddDouble", [](lua_State* L) { return addTyped(L, Kind::Double); }},
    {"AddBool", [](lua_State* L) { return addTyped(L, Kind::Bool); }},
    {"AddString", [](lua_State* L) { return addTyped(L, Kind::String); }},
    {"AddEnum", [](lua_State* L) { return addTyped(L, Kind::Enum); }},
    {"AddMessage", addMessage},
    {"SetInt32", [](lua_State* L) { return setTyped(L, Kind::Int32); }},
    {"SetInt64", [](lua_State* L) { return setTyped(L, Kind::Int64); }},
    {"SetUInt32", [](lua_State* L) { return setTyped(L, Kind::UInt32); }},
    {"SetUInt64", [](lua_State* L) { return setTyped(L, Kind::UInt64); }},
    {"SetFloat", [](lua_State* L) { return setTyped(L, Kind::Float); }},
    {"SetDouble", [](lua_State* L) { return setTyped(L, Kind::Double); }},
    {"SetBool", [](lua_State* L) { return setTyped(L, Kind::Bool); }},
    {"SetString", [](lua_State* L) { return setTyped(L, Kind::String); }},
    {"SetEnum", [](lua_State* L) { return setTyped(L, Kind::Enum); }},
    {"GetMessage", getMessage},
    {"GetInt32", [](lua_State* L) { return getTyped(L, Kind::Int32); }},
    {"GetInt64", [](lua_State* L) { return getTyped(L, Kind::Int64); }},
    {"GetUInt32", [](lua_State* L) { return getTyped(L, Kind::UInt32); }},
    {"GetUInt64", [](lua_State* L) { return getTyped(L, Kind::UInt64); }},
    {"GetFloat", [](lua_State* L) { return getTyped(L, Kind::Float); }},
    {"GetDouble", [](lua_State* L) { return getTyped(L, Kind::Double); }},
    {"GetBool", [](lua_State* L) { return getTyped(L, Kind::Bool); }},
    {"GetString", [](lua_State* L) { return getTyped(L, Kind::String); }},
    {"GetEnum", [](lua_State* L) { return getTyped(L, Kind::Enum); }},
    {"HasField", hasField},
    {"FieldSize", fieldSize},
    {"Swap", swap},
    {"SwapElements", swapElements},
    {"RemoveLast", removeLast},
    {"ClearField", clearField},
    {"Clear", clear},
    {nullptr, nullptr},
};

} // namespace

void lua_protoMessage::registerMethods(lua_State* L) {
    luaL_getmetatable(L, kMetatable);
    // The lookup pushed something other than a table, normally nil, which is popped first. The new
    // table is duplicated because lua_setfield consumes one copy and the steps below need the
    // other.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kMetatable);
    }
    // With the table as its own index, handle:GetInt32(name) finds the function in the metatable.
    // A repeated registration overwrites these entries and keeps others; the final pop leaves the
    // stack as it was found.
    lua_pushvalue(L, -1);
    lua_setfield(L, -2, "__index");
    luaL_setfuncs(L, kFunctions, 0);
    lua_pop(L, 1);
}

// registerMethods must have run in this Lua state. Light userdata values share one metatable per
// state, so setting it here affects all of them, and a nil from the registry would remove it. One
// value, the handle, stays on the stack.
void lua_protoMessage::push(lua_State* L, Message* message) {
    lua_pushlightuserdata(L, message);
    luaL_getmetatable(L, kMetatable);
    lua_setmetatable(L, -2);
}
