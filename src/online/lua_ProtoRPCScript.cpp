// The script methods of "ProtoRPC".
#include "src/online/lua_ProtoRPC.h"

#include "engine/platform/FileUtils.h"
#include "src/binding/ObjectEntries.h"
#include "src/online/lua_protoMessage.h"

const char lua_ProtoRPC::className[] = "ProtoRPC";

Lunar<lua_ProtoRPC>::RegType lua_ProtoRPC::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"SetID", &lua_ProtoRPC::SetID},
    {"GetID", &lua_ProtoRPC::GetID},
    {"SetProtoFileRootDir", &lua_ProtoRPC::SetProtoFileRootDir},
    {"ImportProtoFile", &lua_ProtoRPC::ImportProtoFile},
    {"StartRPC", &lua_ProtoRPC::StartRPC},
    {"CheckConnection", &lua_ProtoRPC::CheckConnection},
    {"Close", &lua_ProtoRPC::Close},
    {"NewRequest", &lua_ProtoRPC::NewRequest},
    {"CallMethod", &lua_ProtoRPC::CallMethod},
    {"NewMessage", &lua_ProtoRPC::NewMessage},
    {"DeleteMessage", &lua_ProtoRPC::DeleteMessage},
    {"CleanStackMsg", &lua_ProtoRPC::CleanStackMsg},
    {"SetRpcID", &lua_ProtoRPC::SetRpcID},
    {"SetRpcSessionID", &lua_ProtoRPC::SetRpcSessionID},
    {nullptr, nullptr},
};

namespace {

// The string argument, or the default for nil, absent or other types.
std::string optionalText(lua_State* L, int index, const char* fallback) {
    return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : fallback;
}

// Pushes a message handle, or nil when there is no message.
int pushHandle(lua_State* L, google::protobuf::Message* message) {
    if (message)
        lua_protoMessage::push(L, message);
    else
        lua_pushnil(L);
    return 1;
}

} // namespace

// Nil or no argument keeps the present ID; the message methods are registered either way.
int lua_ProtoRPC::SetID(lua_State* L) {
    if (!lua_isnoneornil(L, 1)) m_strID = luaL_checkstring(L, 1);
    lua_protoMessage::registerMethods(L);
    return 0;
}

// Pushes the text with its length, so an ID holding a zero byte comes back whole.
int lua_ProtoRPC::GetID(lua_State* L) {
    lua_pushlstring(L, m_strID.data(), m_strID.size());
    return 1;
}

int lua_ProtoRPC::SetProtoFileRootDir(lua_State* L) {
    const char* folder = luaL_checkstring(L, 1);
    m_descriptors.SetProtoFileRootDir(engine::FileUtils::sharedFileUtils()->fullPathForFilename(folder));
    return 0;
}

int lua_ProtoRPC::ImportProtoFile(lua_State* L) {
    m_descriptors.ImportProtoFile(luaL_checkstring(L, 1));
    return 0;
}

// Makes no connection here: it stores the settings of the next dial, puts the phase at kClosing
// and leaves the rest to the per-frame update. That keeps host and port away from the client while
// an old worker may still run.
int lua_ProtoRPC::StartRPC(lua_State* L) {
    const int args = lua_gettop(L);
    m_strHost = optionalText(L, 1, "");
    m_nPort = static_cast<int>(lua_tointeger(L, 2));
    // Three cases: fewer than three arguments reset the flag to false, an explicit nil keeps the
    // earlier value, and anything else follows Lua truth, where the number 0 counts as true.
    if (args < 3)
        m_bWaitReply = false;
    else if (!lua_isnil(L, 3))
        m_bWaitReply = lua_toboolean(L, 3) != 0;
    m_strCallbackTable = optionalText(L, 4, "");
    m_strConnectedName = optionalText(L, 5, "OnConnected");
    m_strUnconnectedName = optionalText(L, 6, "OnUnconnected");
    // The table is looked up only while no reference is held, so a later StartRPC keeps the first
    // one. luaL_ref pops the value it stores; a nil global is not stored and has to be popped by
    // hand to keep the stack level.
    if (args >= 7 && m_nTableRef == -1 && lua_type(L, 7) == LUA_TSTRING) {
        lua_getglobal(L, lua_tostring(L, 7));
        m_nTableRef = lua_isnil(L, -1) ? -1 : luaL_ref(L, LUA_REGISTRYINDEX);
        if (m_nTableRef == -1) lua_pop(L, 1);
    }
    m_nPhase.set(kClosing);
    // Calls are sent again after reconnecting; handshakes are made anew.
    for (unsigned i = m_pCallQueue->count(); i-- > 0;) {
        auto* call = static_cast<qelMessage*>(m_pCallQueue->objectAtIndex(i));
        if (call->getFuncName() == "Handshake")
            m_pCallQueue->removeObjectAtIndex(i);
        else
            call->setWaitingRespone(false);
    }
    schedule();
    return 0;
}

// Asks the client's connection itself, not the phase or status, so the answer does not tell
// whether the connected callback has run.
int lua_ProtoRPC::CheckConnection(lua_State* L) {
    lua_pushboolean(L, m_client.GetConn().IsValid());
    return 1;
}

int lua_ProtoRPC::Close(lua_State* L) {
    closeAll();
    return 0;
}

// Pushes nil when the descriptors have no message for the name, so scripts must test the handle
// before using it.
int lua_ProtoRPC::NewRequest(lua_State* L) {
    return pushHandle(L, m_descriptors.NewRequest(luaL_checkstring(L, 1)));
}

int lua_ProtoRPC::NewMessage(lua_State* L) {
    return pushHandle(L, m_descriptors.GetMessageFromPool(std::string(luaL_checkstring(L, 1))));
}

int lua_ProtoRPC::DeleteMessage(lua_State* L) {
    m_descriptors.DeleteMessage(static_cast<google::protobuf::Message*>(lua_touserdata(L, 1)));
    return 0;
}

// Queues one call and returns its serial number. The counter is raised before use, so the first
// call gets 1 and the 0 returned for wrong arguments stands apart from it. The call is sent from
// here only if it is alone in the queue and no connection is being made.
int lua_ProtoRPC::CallMethod(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING || !lua_istable(L, 2)) {
        lua_pushnumber(L, 0);
        return 1;
    }
    qelMessage* call = qelMessage::create();
    call->setServiceMethod(lua_tostring(L, 1));
    // The table's fields are optional: one that is absent or of another type leaves the message's
    // own default in place. The key must match the scripts' spelling exactly.
    lua_getfield(L, 2, "moudule");
    if (lua_type(L, -1) == LUA_TNUMBER) call->setModuleID(static_cast<int>(lua_tonumber(L, -1)));
    lua_getfield(L, 2, "rpcUid");
    if (lua_type(L, -1) == LUA_TNUMBER) call->setUID(static_cast<std::int64_t>(lua_tonumber(L, -1)));
    const std::pair<const char*, void (qelMessage::*)(const std::string&)> texts[] = {
        {"funcName", &qelMessage::setFuncName},
        {"objName", &qelMessage::setObjName},
        {"rpcSessionId", &qelMessage::setSessionID},
        {"data", &qelMessage::setData},
    };
    for (const auto& [key, setter] : texts) {
        lua_getfield(L, 2, key);
        if (lua_type(L, -1) == LUA_TSTRING) {
            // The length is taken along because the data may hold zero bytes. The type test before
            // it also keeps lua_tolstring from turning a number into text inside the table's copy
            // on the stack.
            std::size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            (call->*setter)(std::string(text, length));
        }
    }
    // Drops the six field values pushed above and leaves the two arguments.
    lua_settop(L, 2);
    call->setSerialID(++m_uSerialCounter);
    // A handshake goes ahead of calls kept for sending again: with A and B queued the order
    // becomes Handshake, A, B. The count is then 3, so it is not sent from this method.
    if (call->getFuncName() == "Handshake" && !m_pCallQueue->empty())
        m_pCallQueue->insertObject(call, 0);
    else
        m_pCallQueue->addObject(call);
    // While StartRPC's connection is being made the call waits; it goes out
    // once the connection is reported.
    if (m_pCallQueue->count() == 1 && !isConnecting()) sendHeadCall();
    lua_pushnumber(L, static_cast<lua_Number>(call->getSerialID()));
    return 1;
}

// Drops waiting calls and also one already sent. The serial counter runs on, so later calls do not
// reuse a dropped number.
int lua_ProtoRPC::CleanStackMsg(lua_State* L) {
    m_pCallQueue->removeAllObjects();
    return 0;
}

// Rewrites the calls queued at this moment, such as those kept over a reconnect with the uid they
// were made with. Later calls bring their own rpcUid.
int lua_ProtoRPC::SetRpcID(lua_State* L) {
    if (m_pCallQueue->empty() || lua_type(L, 1) != LUA_TNUMBER) return 0;
    const auto uid = static_cast<std::int64_t>(lua_tonumber(L, 1));
    for (unsigned i = 0; i < m_pCallQueue->count(); ++i)
        static_cast<qelMessage*>(m_pCallQueue->objectAtIndex(i))->setUID(uid);
    return 0;
}

int lua_ProtoRPC::SetRpcSessionID(lua_State* L) {
    if (m_pCallQueue->empty() || lua_type(L, 1) != LUA_TSTRING) return 0;
    const std::string session = lua_tostring(L, 1);
    for (unsigned i = 0; i < m_pCallQueue->count(); ++i)
        static_cast<qelMessage*>(m_pCallQueue->objectAtIndex(i))->setSessionID(session);
    return 0;
}
