#pragma once

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_Director.h"
#include "src/ui/lua_Layer.h"
#include "src/ui/lua_LayerGradient.h"
#include "src/ui/lua_Scene.h"
#include "src/ui/lua_Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"
#include "src/ui/lua_TouchInterface.h"
#include "src/ui/lua_TouchProxy.h"
#include "src/ui/ui_useScriptState.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

// A Lua state with the UI classes, a 480 x 320 view, a manual tick and
// helpers that send one touch through the director's dispatcher.
class UiFixture : public ::testing::Test {
protected:
    static inline int s_now = 10000;
    static int tick() { return s_now; }

    UiFixture() {
        view.setFrameSize(480, 320);
        view.setDesignResolutionSize(480, 320, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&view);
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_TouchInterface::setLuaState(L);
        ui_useScriptState(L);
        Lunar<lua_Director>::Register_noGc(L);
        Lunar<lua_Layer>::Register_noGc(L);
        Lunar<lua_LayerGradient>::Register_noGc(L);
        Lunar<lua_Scene>::Register_noGc(L);
        Lunar<lua_Sprite>::Register_noGc(L);
        Lunar<lua_Button>::Register_noGc(L);
        Lunar<lua_SpriteBatchNode>::Register_noGc(L);
        lua_TouchProxy::setTickSource(tick);
        lua_TouchProxy::m_bEnableAllButtonTouch = true;
        lua_Button::m_pTouchBeginButton = nullptr;
        lua_Button::m_lLastTouchTime = 0;
        s_now = 10000;
    }
    ~UiFixture() override {
        dispatcher()->removeAllDelegates();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::Node::setCallbackLuaState(nullptr);
        lua_TouchInterface::setLuaState(nullptr);
        lua_close(L);
        lua_TouchProxy::setTickSource(nullptr);
        engine::Director::sharedDirector()->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }

    static engine::TouchDispatcher* dispatcher() {
        return engine::Director::sharedDirector()->getTouchDispatcher();
    }

    void run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
    std::string global(const char* name) {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string value = text ? text : (lua_isnil(L, -1) ? "nil" : lua_typename(L, lua_type(L, -1)));
        lua_pop(L, 1);
        return value;
    }

    // A running sprite of size 100 x 100 with its lower left at (x, y) in
    // GL points, named for touches.
    template <class T = lua_Sprite> T* makeNode(const char* touchName, float x, float y) {
        auto* node = new T();
        node->autorelease();
        node->setAnchorPoint(engine::Point(0, 0));
        node->setContentSize(engine::Size(100, 100));
        node->setPosition(engine::Point(x, y));
        node->setLuaTouchNameString(touchName);
        node->onEnter();
        return node;
    }

    // GL point (x, y) as a touch of the view.
    engine::Touch* touchAt(float x, float y, int id = 1) {
        auto* touch = new engine::Touch();
        touch->autorelease();
        touch->setTouchInfo(id, x, 320 - y);
        return touch;
    }
    void send(engine::Touch* touch, unsigned phase) {
        engine::Array* set = engine::Array::create();
        set->addObject(touch);
        dispatcher()->touches(set, nullptr, phase);
    }
    void tap(float x, float y) {
        engine::Touch* touch = touchAt(x, y);
        send(touch, engine::kTouchBegan);
        send(touch, engine::kTouchEnded);
    }

    engine::GLView view;
    lua_State* L = nullptr;
};
