#include "src/core/startup/ZRN_GameDelegate.h"

#include "engine/audio/SimpleAudioPlayer.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/Scheduler.h"
#include "engine/label/BitmapFontConfiguration.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontLibrary.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/TextureCache.h"
#include "src/core/audio/CRVAudioEngine.h"
#include "src/core/audio/CRVFMODStudio.h"
#include "src/core/config/ZRN_FilterKeyWords.h"
#include "src/core/factory/DynamicClassFactory.h"
#include "src/core/log/HXLogManager.h"
#include "src/core/lua/LuaCall.h"
#include "src/core/lua/LuaState.h"
#include "src/core/lua/lua_GameFrame.h"
#include "src/core/resource/LuaXml.h"
#include "src/core/resource/qelPackResPool.h"
#include "src/core/startup/ShellState.h"
#include "src/core/startup/StartupFiles.h"
#include "src/core/texture/qelTextureFramework.h"
#include "src/core/wiring/Subsystems.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

ZRN_GameDelegate* ZRN_GameDelegate::m_pMe = nullptr;
bool ZRN_GameDelegate::m_bHasCallLua = false;
int ZRN_GameDelegate::m_nUpdateCount = 0;

namespace {
constexpr float kDesignWidth = 1366;
constexpr float kDesignHeight = 768;
} // namespace

ZRN_GameDelegate::ZRN_GameDelegate() {
    srand48(static_cast<long>(std::time(nullptr)));
    m_bHasCallLua = false;
    m_nUpdateCount = 0;
    lua_GameFrame::init();
    ENGINE_ASSERT(m_pMe == nullptr, "");
    m_pMe = this;
}

ZRN_GameDelegate::~ZRN_GameDelegate() {
    engine::SimpleAudioPlayer::end();
    // The sound systems' threads must stop before the process ends.
    CRVAudioEngine::end();
    CRVFMODStudio::purge();
    if (engine::Director* director = engine::Director::existingDirector())
        director->getKeypadDispatcher()->removeDelegate(this);
    lua_managerEx::close();
    if (m_pMe == this) m_pMe = nullptr;
}

void ZRN_GameDelegate::frameworkLaunch() {
    engine::Director* director = engine::Director::sharedDirector();
    engine::FileUtils* files = engine::FileUtils::sharedFileUtils();
    // 1. The log file's folder: the external files folder, else the writable one.
    const std::string external = StartupFiles::getExternalFilesDir();
    HXLogManager::setSaveFilePath(external.empty() ? files->getWritablePath() : external);
    // 2. The view and the window size in whole pixels.
    engine::GLView* view = ShellState::sharedGLView();
    director->setOpenGLView(view);
    const engine::Size frame = view->getFrameSize();
    const float width = std::trunc(frame.width), height = std::trunc(frame.height);
    // 3. The package's assets and the search paths.
    checkUncompress();
    // 4. The design resolution.
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedHeight);
    director->updateWinSize();
    // 5. Content scale and projection.
    director->setContentScaleFactor(1);
    // 6. The engine-wrapper script API is registered with the game's
    // classes, after initConfig (see GameDelegate).
    // 8. The resource pack, with the package's "assets" as its root.
    openResourcePack();
    // 7, 9-13. The split sheets, the resolution scale table, the texture
    // loader's pause, the texture switches, the preloaded "Flagman.png"
    // and the placeholder texture.
    qelTextureFramework::launch();
    // 14. The touch-sound player.
    Subsystems::shared().run(StartupPlace::FrameworkLaunch, nullptr);
    // 15. Keys, 16. the per-step update, 17. the loading scene.
    director->getKeypadDispatcher()->addDelegate(this);
    director->getScheduler()->scheduleUpdateForTarget(this, 0, false);
    initLoadingScene();
}

void ZRN_GameDelegate::openResourcePack() {
    engine::FileUtils* utils = engine::FileUtils::sharedFileUtils();
    const std::string pack = utils->fullPathForFilename("assets/qelPackResPool.bin");
    const std::string root = utils->fullPathForFilename("assets");
    qelPackResPool::shared()->initWithFile(pack.c_str(), root.c_str());
}

bool ZRN_GameDelegate::launch() {
    frameworkLaunch();
    return true;
}

void ZRN_GameDelegate::initLoadingScene() {
    engine::Scene* scene = engine::Scene::create();
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255});
    scene->addChild(layer);
    engine::Director::sharedDirector()->runWithScene(scene);
}

void ZRN_GameDelegate::update(float) {
    // The sprite-sheet batch queue and the scene-file loader run here first.
    Subsystems::shared().runStepUpdates();
    if (m_bHasCallLua) return;
    if (++m_nUpdateCount >= kMainScriptStep) {
        m_bHasCallLua = true;
        CallLua();
    }
}

int ZRN_GameDelegate::runMainScript(const char* name) {
    lua_State* L = g_pLuaState;
    const std::string path = engine::FileUtils::sharedFileUtils()->fullPathForFilename(name);
    int outcome = 1;
    if (L) {
        const int top = lua_gettop(L);
        outcome =
            (luaL_loadfile(L, path.c_str()) == LUA_OK && lua_pcall(L, 0, LUA_MULTRET, 0) == LUA_OK) ? 0 : 1;
        if (outcome) engine::log("%s", lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, top);
    }
    engine::log("nResult == %d ", outcome);
    engine::log("szFilePath ==%s  ", path.c_str());
    return outcome;
}

void ZRN_GameDelegate::CallLua() {
    engine::log("CallLua Begin! ");
    engine::log("CallLua  1 ");
    if (g_pLuaState) {
        lua_pushstring(g_pLuaState, m_strCommandLine.c_str());
        lua_setglobal(g_pLuaState, "g_strWin32CommandLine");
    }
    engine::log("CallLua  2 ");
    if (runMainScript("sc/game.sc") == 1) runMainScript("sc/game.lua");
}

void ZRN_GameDelegate::enterBackground() {
    engine::log("Enter Background begin");
    if (!lua_callFunction("OnDevicePause")) engine::log("OnDevicePause is not found");
    CRVAudioEngine::sharedEngine()->pauseAllEffects();
    CRVAudioEngine::sharedEngine()->pauseBackgroundMusic();
    engine::Director::sharedDirector()->stopAnimation();
    engine::log("Enter Background end");
}

void ZRN_GameDelegate::enterForeground() {
    engine::log("Enter Foreground begin");
    engine::Director::sharedDirector()->startAnimation();
    CRVAudioEngine::sharedEngine()->resumeAllEffects();
    CRVAudioEngine::sharedEngine()->resumeBackgroundMusic();
    if (!lua_callFunction("OnDeviceUnpause")) engine::log("OnDeviceUnpause is not found");
    engine::log("Enter Foreground end");
}

void ZRN_GameDelegate::exit() {
    frameworkExit();
}

void ZRN_GameDelegate::ZRN_ResetApplication() {
    m_bHasCallLua = false;
    m_nUpdateCount = 0;
    engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
    // The state a reset before this one brought up goes first.
    lua_managerEx::close();
    lua_GameFrame::init();
    // The projection is the director's two-dimensional one: nothing to set.
    if (m_pMe) engine::Director::sharedDirector()->getScheduler()->scheduleUpdateForTarget(m_pMe, 0, false);
}

void ZRN_GameDelegate::frameworkExit() {
    DynamicClassFactory::purge();
    // The action-combination cache joins here when it lands.
    engine::TextureCache::sharedTextureCache()->removeAllTextures();
    engine::TextureCache::purgeSharedTextureCache();
    engine::ShaderCache::purgeSharedShaderCache();
    // The log file is closed for good: lines logged after this go to the
    // platform log only.
    engine::setLogHook({});
    HXLogManager::purge();
    engine::BitmapFontCache::purge();
    engine::FontAtlasCache::purgeCachedData();
    engine::FontLibrary::shutdown();
    engine::ScriptEngineManager::purgeSharedManager();
    ZRN_FilterKeyWords::purge();
    // The action cache and the scene loader's parser registries join here
    // when they land.
    luaclose_xml();
}
