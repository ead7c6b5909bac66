/*
 * Links the download manager with a script table in both directions. Scripts store the name of a
 * global table and of its functions, then set the URL and start the check or the download on the
 * shared manager. The manager's events come back through callScript, which looks the names up at
 * each event, so a function may be defined or replaced after its name was set.
 */
#include "src/online/lua_IqelDownloadMgr.h"

#include "engine/base/Log.h"
#include "src/binding/ObjectEntries.h"
#include "src/core/lua/LuaCall.h"
#include "src/online/qelDownloadMgr.h"

const char lua_IqelDownloadMgr::className[] = "IqelDownloadMgr";
lua_IqelDownloadMgr* lua_IqelDownloadMgr::m_pMe = nullptr;

Lunar<lua_IqelDownloadMgr>::RegType lua_IqelDownloadMgr::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"setLuaCallObj", &lua_IqelDownloadMgr::setLuaCallObj},
    {"setLuaNeedDownloadCallback", &lua_IqelDownloadMgr::setLuaNeedDownloadCallback},
    {"setLuaDownloadProcessCallback", &lua_IqelDownloadMgr::setLuaDownloadProcessCallback},
    {"setLuaDownloadErrorCallback", &lua_IqelDownloadMgr::setLuaDownloadErrorCallback},
    {"setURL", &lua_IqelDownloadMgr::setURL},
    {"checkNeedDownload", &lua_IqelDownloadMgr::checkNeedDownload},
    {"startDownload", &lua_IqelDownloadMgr::startDownload},
    {nullptr, nullptr},
};

namespace {

std::string stringArgument(lua_State* L) {
    // lua_tostring gives null for anything but a string or a number. The empty string put in its
    // place counts as "not set" in callScript.
    const char* text = lua_tostring(L, 1);
    return text ? text : "";
}

} // namespace

// Scripts never delete these objects: the construction reference is the
// one the exit purge gives back (unless a script released it first).
lua_IqelDownloadMgr::lua_IqelDownloadMgr(lua_State*) {
    // A second object takes over both roles at once; the first stays alive but is no longer the
    // listener.
    m_pMe = this;
    qelDownloadMgr::shared()->setIDownLoad(this);
}

lua_IqelDownloadMgr::~lua_IqelDownloadMgr() {
    if (m_pMe == this) m_pMe = nullptr;
    // The manager may be gone already, hence the null check. It loses its listener only if that is
    // still this object, so a newer one keeps receiving events.
    qelDownloadMgr* manager = qelDownloadMgr::existing();
    if (manager && manager->getIDownLoad() == this) manager->setIDownLoad(nullptr);
}

void lua_IqelDownloadMgr::purge() {
    lua_IqelDownloadMgr* current = m_pMe;
    // Cleared before the release, which may destroy the object; a second purge then finds null and
    // does nothing.
    m_pMe = nullptr;
    if (current) current->release();
}

int lua_IqelDownloadMgr::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_IqelDownloadMgr::pushMeToLua(lua_State* L) {
    Lunar<lua_IqelDownloadMgr>::push(L, this, false);
    return 1;
}

void lua_IqelDownloadMgr::callScript(const std::string& function, const char* missing,
                                     int (*pushArgs)(lua_State*, void*), void* data) {
    if (m_objName.empty() || function.empty()) {
        engine::log("%s", missing);
        return;
    }
    lua_State* L = g_pLuaState;
    if (!L) return;
    const int top = lua_gettop(L);
    lua_getglobal(L, m_objName.c_str());
    if (lua_istable(L, -1) && protectedGetField(L, -1, function.c_str()) && !lua_isnil(L, -1)) {
        // The table goes in again as the first argument, as in a T:f(...) call. For needDownload
        // the stack is table, function, table, boolean, so count is 1 and the call takes 2
        // arguments.
        lua_pushvalue(L, -2);
        const int count = pushArgs ? pushArgs(L, data) : 0;
        klua_callk(L, count + 1, 0);
    }
    // Drops whatever is left on each path: a global that is no table, a nil field or the table
    // under the call.
    lua_settop(L, top);
}

void lua_IqelDownloadMgr::needDownload(bool need) {
    // A lambda that captures nothing converts to the plain function pointer, so the value travels
    // by address. The parameter outlives the call because callScript uses it before returning.
    callScript(
        m_needDownloadFunc, "the callback obj or  needDownload function is nil ",
        [](lua_State* L, void* data) {
            lua_pushboolean(L, *static_cast<bool*>(data));
            return 1;
        },
        &need);
}

void lua_IqelDownloadMgr::downloadProcess(float progress) {
    callScript(
        m_processFunc, "the callback obj or downloadProcess function is nil ",
        [](lua_State* L, void* data) {
            lua_pushnumber(L, *static_cast<float*>(data));
            return 1;
        },
        &progress);
}

void lua_IqelDownloadMgr::downloadError() {
    callScript(m_errorFunc, "the callback obj or downloadError  function is nil ", nullptr, nullptr);
}

int lua_IqelDownloadMgr::setLuaCallObj(lua_State* L) {
    m_objName = stringArgument(L);
    return 0;
}

int lua_IqelDownloadMgr::setLuaNeedDownloadCallback(lua_State* L) {
    m_needDownloadFunc = stringArgument(L);
    return 0;
}

int lua_IqelDownloadMgr::setLuaDownloadProcessCallback(lua_State* L) {
    m_processFunc = stringArgument(L);
    return 0;
}

int lua_IqelDownloadMgr::setLuaDownloadErrorCallback(lua_State* L) {
    m_errorFunc = stringArgument(L);
    return 0;
}

int lua_IqelDownloadMgr::setURL(lua_State* L) {
    qelDownloadMgr::shared()->setURL(stringArgument(L));
    return 0;
}

int lua_IqelDownloadMgr::checkNeedDownload(lua_State*) {
    qelDownloadMgr::shared()->checkNeedDownload();
    return 0;
}

int lua_IqelDownloadMgr::startDownload(lua_State*) {
    qelDownloadMgr::shared()->startDownload();
    return 0;
}
