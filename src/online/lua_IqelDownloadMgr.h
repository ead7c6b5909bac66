#pragma once

#include "src/binding/Lunar.h"
#include "src/online/IQelDownloadMgr.h"

#include <string>

// The script class "IqelDownloadMgr": the list updater's listener, which
// hands each event to a function of a global script table, through the
// protected call. The newest object is the current instance and the
// updater's listener; the exit purge gives back its reference.
class lua_IqelDownloadMgr : public IQelDownloadMgr {
public:
    static const char className[];
    static Lunar<lua_IqelDownloadMgr>::RegType methods[];

    explicit lua_IqelDownloadMgr(lua_State* L);
    ~lua_IqelDownloadMgr() override;

    static lua_IqelDownloadMgr* current() { return m_pMe; }
    static void purge();

    void needDownload(bool need) override;
    void downloadProcess(float progress) override;
    void downloadError() override;
    virtual int getObject(lua_State* L);
    int pushMeToLua(lua_State* L) override;

    int setLuaCallObj(lua_State* L);
    int setLuaNeedDownloadCallback(lua_State* L);
    int setLuaDownloadProcessCallback(lua_State* L);
    int setLuaDownloadErrorCallback(lua_State* L);
    int setURL(lua_State* L);
    int checkNeedDownload(lua_State* L);
    int startDownload(lua_State* L);

private:
    // Calls T[function](T, args...) on the main state; pushArgs pushes the
    // arguments and answers their count.
    void callScript(const std::string& function, const char* missing, int (*pushArgs)(lua_State*, void*),
                    void* data);

    std::string m_objName;
    std::string m_needDownloadFunc;
    std::string m_processFunc;
    std::string m_errorFunc;
    static lua_IqelDownloadMgr* m_pMe;
};
