/*
 * Answers the scripts' sharing calls without contacting a network. The answers come from two small
 * helpers, one pushing a fixed false and one telling whether a capture of the running scene came
 * back, while shotcatCurrentScreen returns a path. Settings go through one lookup in the sprite
 * configuration, and only Facebook's id and secret stay in the object. The newest object made from
 * a Lua state is the one share() answers.
 */
#include "src/online/device/lua_ZRNSNS.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "src/core/config/ZRNSpriteConfigManager.h"
#include "src/online/device/ZRNScreenshot.h"

namespace {

lua_ZRNSNS* g_shared = nullptr;

// A setting of an item of the framework configuration's set 0; empty when
// the item or the key is missing.
std::string setting(const char* item, const char* key) {
    // The configuration is asked for again on each call, so nothing is cached here. A missing set,
    // item or key gives an empty string, which callers cannot tell from a setting that is present
    // but empty.
    ZRNSpriteConfig* config = ZRNSpriteConfigManager::share()->getSpriteConfig(0);
    ZRNSpriteConfigItem* found = config ? config->find(item) : nullptr;
    return found ? found->getString(key, "") : std::string();
}

int answerFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

int answerScreenshotMade(lua_State* L) {
    // Only the fact that a picture was made reaches the script; the picture itself is not passed
    // on.
    lua_pushboolean(L, ZRNScreenshot::captureRunningScene() != nullptr);
    return 1;
}

} // namespace

const char lua_ZRNSNS::className[] = "ZRNSNS";

Lunar<lua_ZRNSNS>::RegType lua_ZRNSNS::methods[] = {
    {"init", &lua_ZRNSNS::init},
    {"openFaceBookGameUrl", &lua_ZRNSNS::openFaceBookGameUrl},
    {"openTwitterGameUrl", &lua_ZRNSNS::openTwitterGameUrl},
    {"sendWeiboWithShotcatScreen", &lua_ZRNSNS::sendWeiboWithShotcatScreen},
    {"feedFBLoginBtn", &lua_ZRNSNS::feedFBLoginBtn},
    {"feedFBWithImage", &lua_ZRNSNS::feedFBWithImage},
    {"feedFBLogout", &lua_ZRNSNS::feedFBLogout},
    {"isFbLogin", &lua_ZRNSNS::isFbLogin},
    {"postFBScore", &lua_ZRNSNS::postFBScore},
    {"postFBAchievement", &lua_ZRNSNS::postFBAchievement},
    {"feedTWLoginBtn", &lua_ZRNSNS::feedTWLoginBtn},
    {"feedTWWithImage", &lua_ZRNSNS::feedTWWithImage},
    {"feedTWWithCurShotcatImage", &lua_ZRNSNS::feedTWWithCurShotcatImage},
    {"feedSinaWeibo", &lua_ZRNSNS::feedSinaWeibo},
    {"feedSinaWeiboBtn", &lua_ZRNSNS::feedSinaWeiboBtn},
    {"feedSinaCurShotcatImage", &lua_ZRNSNS::feedSinaCurShotcatImage},
    {"feedQWeibo", &lua_ZRNSNS::feedQWeibo},
    {"feedQWeiboBtn", &lua_ZRNSNS::feedQWeiboBtn},
    {"feedQWeiboCurShotcatImage", &lua_ZRNSNS::feedQWeiboCurShotcatImage},
    {"feedRRWithImage", &lua_ZRNSNS::feedRRWithImage},
    {"feedRRLoginBtn", &lua_ZRNSNS::feedRRLoginBtn},
    {"shotcatCurrentScreen", &lua_ZRNSNS::shotcatCurrentScreen},
    {nullptr, nullptr},
};

lua_ZRNSNS::lua_ZRNSNS() {
    // Unlike the constructor below, this one leaves g_shared alone, so share() would not find an
    // object made here.
    ENGINE_ASSERT(false, "");
}

lua_ZRNSNS::lua_ZRNSNS(lua_State*) {
    g_shared = this;
}

lua_ZRNSNS::~lua_ZRNSNS() {
    // Cleared only when it still points here, because a newer object may have taken the place in
    // the meantime.
    if (g_shared == this) g_shared = nullptr;
}

lua_ZRNSNS* lua_ZRNSNS::share() {
    return g_shared;
}

void lua_ZRNSNS::initFacebook() {
    // Both strings are overwritten on each call, so a setting that has disappeared leaves an empty
    // string and not the old value.
    m_strAppID = setting("facebook", "sAppID");
    m_strAppSecret = setting("facebook", "sAppSecret");
}

void lua_ZRNSNS::initTwitter() {
    setting("twitter", "sAppKey");
    setting("twitter", "sAppSecret");
}

void lua_ZRNSNS::initSinaWeibo() {
    setting("sinaweibo", "sAppKey");
    setting("sinaweibo", "sAppSecret");
}

void lua_ZRNSNS::initQWeibo() {
    setting("qweibo", "sAppKey");
    setting("qweibo", "sAppSecret");
}

void lua_ZRNSNS::initRenren() {
    setting("renren", "sAppKey");
    setting("renren", "sAppID");
    setting("renren", "sAppSecret");
}

// Reads every network's settings.
int lua_ZRNSNS::init(lua_State*) {
    // Nothing here depends on an earlier run, so calling init again only reads the settings
    // afresh.
    initFacebook();
    initTwitter();
    initSinaWeibo();
    initQWeibo();
    initRenren();
    return 0;
}

int lua_ZRNSNS::openFaceBookGameUrl(lua_State* L) {
    setting("facebook", "sAppName");
    return answerFalse(L);
}

int lua_ZRNSNS::openTwitterGameUrl(lua_State* L) {
    setting("twitter", "sAppName");
    return answerFalse(L);
}

int lua_ZRNSNS::sendWeiboWithShotcatScreen(lua_State*) {
    setting("weibo", "sTakeShotcatScreenText");
    // With no value returned, a script that assigns the result gets nil. That tests like false but
    // does not compare equal to it, unlike the answer of the calls that push a boolean.
    return 0;
}

int lua_ZRNSNS::feedFBLoginBtn(lua_State* L) {
    engine::log("feedFBLoginBtn 0");
    engine::log("feedFBLoginBtn 1");
    return answerFalse(L);
}

int lua_ZRNSNS::feedFBWithImage(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedFBLogout(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::isFbLogin(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::postFBScore(lua_State*) {
    return 0;
}

int lua_ZRNSNS::postFBAchievement(lua_State*) {
    return 0;
}

int lua_ZRNSNS::feedTWLoginBtn(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedTWWithImage(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedTWWithCurShotcatImage(lua_State* L) {
    // The answer can be true here, in contrast to feedTWWithImage: it says that the scene was
    // captured, not that anything was posted.
    return answerScreenshotMade(L);
}

int lua_ZRNSNS::feedSinaWeibo(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedSinaWeiboBtn(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedSinaCurShotcatImage(lua_State* L) {
    return answerScreenshotMade(L);
}

int lua_ZRNSNS::feedQWeibo(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedQWeiboBtn(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedQWeiboCurShotcatImage(lua_State* L) {
    return answerScreenshotMade(L);
}

int lua_ZRNSNS::feedRRWithImage(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::feedRRLoginBtn(lua_State* L) {
    return answerFalse(L);
}

int lua_ZRNSNS::shotcatCurrentScreen(lua_State* L) {
    const std::string path = ZRNScreenshot::saveCurrentScreen();
    // Lua makes its own copy of the bytes, so the local string may go at return. An empty path
    // arrives as an empty string, not as nil.
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}
