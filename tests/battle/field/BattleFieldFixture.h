#pragma once

#include "BattleFieldTestSupport.h"

#include "src/battle/field/CRVCamera.h"
#include "src/battle/field/CRVRecord.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfigManager.h"
#include "src/core/lua/LuaState.h"

#include "engine/base/Assert.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

namespace battle_test {

// A scene on stage, a script state with the battle field's class and the
// recording services; scripts make the field.
class BattleFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::sharedFileUtils()->addSearchPath(fixture(""));
        CRVSpriteConfigManager::share()->load(
            R"({"g":{"Lane":{"fLaneWidth":0.5},"Stage":{"fRoleScale_Normal":1.25,"fRoleScale_Arena":0.9,"nDispatchLimit":12}}})",
            2, 2);
        CRVRecord::share()->setRecordMode(CRVRecord::Off);
        L = newFieldState();
        m_pScene = enterScene();
        m_pParent = engine::Node::create();
        m_pScene->addChild(m_pParent);
    }
    void TearDown() override {
        if (m_bMainState) {
            g_pLuaState = m_pPreviousState;
            engine::ScriptEngineManager::sharedManager()->setAssertHook({});
        }
        engine::Director::sharedDirector()->getScheduler()->setTimeScale(1.0f);
        CRVCamera::purge();
        closeFieldScene(m_pField, m_pScene, L);
        CRVSpriteConfigManager::share()->remove(2);
        CRVRecord::share()->setRecordMode(CRVRecord::Off);
        lua_RVBattleField::m_fRoleScale = 1.1f;
    }

    void run(const std::string& script) {
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
    // A field made by a script, with the battle map loaded.
    lua_RVBattleField* scriptField() {
        run("bf = RVBattleField()\nbf:_Lua_LoadMap('" + fixture("battle_map.tmx") + "')");
        m_pField = lua_RVBattleField::m_pShareBattleField;
        if (m_pField) m_pField->retain();
        return m_pField;
    }
    void enter() { m_pParent->addChild(m_pField); }
    void start(int chapterType, const char* drama = "intro", const char* dramaFlag = "false") {
        run("bf:_Lua_StartGame(1, 2, " + std::to_string(chapterType) + ", '" + drama + "', 0, " + dramaFlag +
            ")");
    }
    // The test's state becomes the main state, whose functions the field
    // calls back; failed checks are collected in m_checks.
    void becomeMainState() {
        if (m_bMainState) return;
        m_bMainState = true;
        m_pPreviousState = g_pLuaState;
        g_pLuaState = L;
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                m_checks.emplace_back(message);
                return true;
            });
    }
    // The strings of a global list of the test's state.
    std::vector<std::string> scriptList(const char* name) {
        std::vector<std::string> list;
        lua_getglobal(L, name);
        for (int i = 1; lua_istable(L, -1) && i <= static_cast<int>(luaL_len(L, -1)); ++i) {
            lua_rawgeti(L, -1, i);
            list.emplace_back(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return list;
    }
    // Runs the scheduler for that many seconds of unscaled time in steps of
    // 0.01 s (the time scale applies inside).
    static void advance(float seconds) {
        engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
        for (int i = 0; i < static_cast<int>(seconds / 0.01f + 0.5f); ++i)
            scheduler->update(0.01f);
    }
    static bool paused(engine::Node* node) { return node->getScheduler()->isTargetPaused(node); }

    engine::ThreadAutoreleasePool m_pool;
    RecordingServices m_services;
    lua_State* L = nullptr;
    engine::Scene* m_pScene = nullptr;
    engine::Node* m_pParent = nullptr;
    lua_RVBattleField* m_pField = nullptr;
    std::vector<std::string> m_checks;
    bool m_bMainState = false;
    lua_State* m_pPreviousState = nullptr;
};

} // namespace battle_test
