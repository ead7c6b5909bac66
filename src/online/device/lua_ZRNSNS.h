#pragma once

#include "src/binding/Lunar.h"

#include <string>

// Script class ZRNSNS: sharing to the social networks, which this system
// does not reach. The calls read their settings from the framework
// configuration (set 0) and answer false; the screenshot calls draw the
// running scene. Nothing registers the class.
class lua_ZRNSNS {
public:
    static const char className[];
    static Lunar<lua_ZRNSNS>::RegType methods[];

    // Not used: a failed check.
    lua_ZRNSNS();
    explicit lua_ZRNSNS(lua_State* L);
    ~lua_ZRNSNS();

    // The last object scripts made, or null once it is collected.
    static lua_ZRNSNS* share();

    // The networks' settings: Facebook's id and secret are kept.
    void initFacebook();
    void initTwitter();
    void initSinaWeibo();
    void initQWeibo();
    void initRenren();
    const std::string& getAppID() const { return m_strAppID; }
    const std::string& getAppSecret() const { return m_strAppSecret; }

    int init(lua_State* L);
    int openFaceBookGameUrl(lua_State* L);
    int openTwitterGameUrl(lua_State* L);
    int sendWeiboWithShotcatScreen(lua_State* L);
    int feedFBLoginBtn(lua_State* L);
    int feedFBWithImage(lua_State* L);
    int feedFBLogout(lua_State* L);
    int isFbLogin(lua_State* L);
    int postFBScore(lua_State* L);
    int postFBAchievement(lua_State* L);
    int feedTWLoginBtn(lua_State* L);
    int feedTWWithImage(lua_State* L);
    int feedTWWithCurShotcatImage(lua_State* L);
    int feedSinaWeibo(lua_State* L);
    int feedSinaWeiboBtn(lua_State* L);
    int feedSinaCurShotcatImage(lua_State* L);
    int feedQWeibo(lua_State* L);
    int feedQWeiboBtn(lua_State* L);
    int feedQWeiboCurShotcatImage(lua_State* L);
    int feedRRWithImage(lua_State* L);
    int feedRRLoginBtn(lua_State* L);
    int shotcatCurrentScreen(lua_State* L);

private:
    std::string m_strAppID;
    std::string m_strAppSecret;
};
