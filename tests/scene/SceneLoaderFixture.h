/*
 * Points the engine's shared objects (director, file search path, clock, assert hook and global
 * Lua state) at one test's own members, and detaches them again when the test ends. A test writes
 * a scene file, loads it with loadNow or from a script chunk given to run, and reads the outcome
 * through builtChildren, global or failedChecks. Queued loads move on only when runFrame is
 * called, so a test decides how many frames pass.
 */
#pragma once

#include "SceneFixture.h"

#include "engine/base/Assert.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "src/binding/Lunar.h"
#include "src/core/lua/LuaState.h"
#include "src/scene/EngineXmlParsers.h"
#include "src/scene/ZRNLevelLoader.h"
#include "src/scene/qelAsyncLoadImageMgr.h"
#include "src/scene/qelDwqLoader.h"
#include "src/scene/qelDwqMgrPool.h"
#include "src/ui/ModuleManager.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_ControlSlider.h"
#include "src/ui/lua_EditBox.h"
#include "src/ui/lua_Label.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_ParallaxNode.h"
#include "src/ui/lua_Scale9Sprite.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/ui_useScriptState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A main Lua state with the widgets' script classes, a 480 x 320 view, a
// temporary package folder on the search path, and the failed checks and
// log lines of the test.
class SceneLoaderFixture : public ::testing::Test {
protected:
    using SceneElement = vek2::fixture::SceneElement;
    using SceneFile = vek2::fixture::SceneFile;

    // GoogleTest makes a new fixture object for each test, so every test begins with a new Lua
    // state, an empty folder and a clock at 0.
    SceneLoaderFixture() {
        view.setFrameSize(480, 320);
        view.setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&view);
        L = luaL_newstate();
        luaL_openlibs(L);
        g_pLuaState = L;
        lua_TouchInterface::setLuaState(L);
        ui_useScriptState(L);
        Lunar<lua_Layer>::Register_noGc(L);
        Lunar<lua_Scene>::Register_noGc(L);
        Lunar<lua_Sprite>::Register_noGc(L);
        Lunar<lua_Button>::Register_noGc(L);
        Lunar<lua_Label>::Register_noGc(L);
        Lunar<lua_Scale9Sprite>::Register_noGc(L);
        Lunar<lua_EditBox>::Register_noGc(L);
        Lunar<lua_ControlSlider>::Register_noGc(L);
        Lunar<lua_ParallaxNode>::Register_noGc(L);
        lua_register(L, "loadLevelFile", &ZRNLevelLoader::loadLevelFile);
        lua_register(L, "loadLevelFileAsync", &ZRNLevelLoader::loadLevelFileAsync);
        lua_register(L, "qelDwqMgrPool_popDwq", &qelDwqMgrPool_popDwq);
        registerGameXmlParsers();
        dir = std::filesystem::temp_directory_path() / "scene-loader";
        // The folder has a fixed name and tests reuse file names such as a.dwq, so old files and
        // cached entries must both go before the first load.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
        engine::FileUtils::sharedFileUtils()->setSearchPaths({dir.string() + "/"});
        // The hook captures this and appends to failedChecks, so it has to be cleared before the
        // fixture goes away. A null message is kept as empty text.
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                failedChecks.push_back(message ? message : "");
                return true;
            });
        engine::Clock::setCurrent(&clock);
    }

    // The order matters: queued requests, pooled loaders and autoreleased nodes go while L is
    // still open, because they can hold references into it. Only then are the shared pointers to
    // the state cleared and the state closed. The clock and view are members and outlive this
    // body, so the engine can let go of them here.
    ~SceneLoaderFixture() override {
        engine::Clock::setCurrent(nullptr);
        qelDwqLoader::purge();
        qelDwqMgrPool::sharedDwqMgrPool()->purgePool();
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::Node::setCallbackLuaState(nullptr);
        lua_TouchInterface::setLuaState(nullptr);
        g_pLuaState = nullptr;
        lua_close(L);
        engine::FileUtils::sharedFileUtils()->setSearchPaths({});
        engine::FileUtils::sharedFileUtils()->purgeCachedEntries();
        engine::Director::sharedDirector()->purgeDirector();
        // Clears the pool once more for objects autoreleased by the teardown after the first
        // clear.
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }

    // Writes a scene file into the package folder under the name.
    void write(const std::string& name, const SceneFile& file) {
        writeText(name, vek2::fixture::sceneXml(file));
    }
    void writeText(const std::string& name, const std::string& text) {
        // Creates missing subfolders too, so a name may contain a path.
        std::filesystem::create_directories((dir / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a loader opens it. Binary mode keeps packed bytes unchanged.
        std::ofstream(dir / name, std::ios::binary) << text;
    }

    // A failed assertion here leaves only this helper; the calling test goes on.
    void run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    // Numbers come back as text (3 as "3"), a missing global as "nil", and other values without a
    // text form as their type name. The text is copied before the pop, since Lua owns it only
    // while the value is on the stack.
    std::string global(const char* name) {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
        lua_pop(L, 1);
        return value;
    }

    // A parent node kept alive by the test.
    engine::Node* makeParent(float width = 100, float height = 100) {
        // Only the autorelease pool holds the node on return, so the pointer is good until that
        // pool is cleared. The type must stay lua_Layer, as loadNow casts to it.
        auto* parent = new lua_Layer();
        parent->autorelease();
        parent->init();
        parent->setContentSize(engine::Size(width, height));
        return parent;
    }

    // Builds one file under the parent at once (the immediate request).
    void loadNow(const std::string& name, engine::Node* parent) {
        lua_pushcfunction(L, &ZRNLevelLoader::loadLevelFile);
        lua_pushstring(L, name.c_str());
        Lunar<lua_Layer>::push(L, static_cast<lua_Layer*>(parent), false);
        ASSERT_EQ(lua_pcall(L, 2, 0, 0), 0) << lua_tostring(L, -1);
    }

    // The children that the file built (the module manager left out).
    static std::vector<engine::Node*> builtChildren(engine::Node* parent) {
        std::vector<engine::Node*> out;
        for (engine::Node* child : parent->getChildren())
            if (!dynamic_cast<ModuleManager*>(child)) out.push_back(child);
        return out;
    }

    static void runFrame() {
        // The image queue gets its turn before the scene loader. The frame counts in the tests
        // rest on one loader turn per call.
        qelAsyncLoadImageMgr::sharedAsyncLoadImageMgr()->run();
        qelDwqLoader::shared()->run();
    }

    // A shown, unit-scaled element.
    static SceneElement shown(const std::string& name) {
        // Absent scales are read as 0, so they are set explicitly here.
        SceneElement element(name);
        element.set("visible", "true").set("scaleX", "1").set("scaleY", "1");
        return element;
    }

    engine::GLView view;
    engine::ManualClock clock{0};
    lua_State* L = nullptr;
    std::filesystem::path dir;
    std::vector<std::string> failedChecks;
};
