#pragma once

#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "src/ui/lua_TouchProxy.h"

#include <lua.hpp>

#include <cstdint>
#include <string>

// What the script label classes share: number arguments as bytes, the
// failed-check report, and the touch part of the touchable labels.

// A script number truncated to an integer, its low 8 bits.
inline std::uint8_t scriptByte(double value) {
    return static_cast<std::uint8_t>(static_cast<long long>(value) & 0xff);
}

// The node state a label's copy takes: position, scale, rotation,
// visibility, tags and names.
void copyLabelNodeState(const engine::Node& from, engine::Node& to);
// Copies of from's children, added to `to` with their z orders and tags.
void copyLabelChildren(const engine::Node& from, engine::Node& to);

// Reports a failed check through the assertion convention; work goes on.
void reportLabelCheck(const std::string& message);

// The touch method entries of the touchable labels: setEnableLuaTouch,
// getEnableLuaTouch and setLuaTouchName.
#define LUA_LABEL_TOUCH_ENTRIES(Class)                                                                       \
    {"setEnableLuaTouch", &Class::setEnableLuaTouch}, {"getEnableLuaTouch", &Class::getEnableLuaTouch}, {    \
        "setLuaTouchName", &::engine::Node::luaSetLuaTouchName                                               \
    }

// An engine label with the touch proxy (LabelTTF, LabelBMFont, Label): the
// proxy routes touches to the label's script functions.
template <class Base> class lua_TouchableLabel : public Base, public lua_TouchProxy {
public:
    lua_TouchableLabel() { m_pHostNode = this; }

    void touchDelegateRetain() override { this->retain(); }
    void touchDelegateRelease() override { this->release(); }
    bool containsTouchLocation(engine::Touch* touch) override { return containsTouchInNode(this, touch); }
    bool checkLuaTouchFunctions() override { return CheckExistLuaTouchFunction(); }
    void registerLuaTouch() override { registerWithTouchDispatcher(); }
    int getObject(lua_State* L) override {
        lua_pushlightuserdata(L, static_cast<engine::Node*>(this));
        return 1;
    }
    int setEnableLuaTouch(lua_State* L) { return lua_TouchInterface::setEnableLuaTouch(L); }
    int getEnableLuaTouch(lua_State* L) { return lua_TouchInterface::getEnableLuaTouch(L); }
    using lua_TouchInterface::getEnableLuaTouch;
    using lua_TouchInterface::setEnableLuaTouch;

protected:
    // Entering registers the proxy when the label has a touch name or a
    // script touch function; exiting removes it.
    void enterAndRegister() {
        Base::onEnter();
        enterWithHost(this);
        if (m_bRegisterOnEnter &&
            (!this->getLuaTouchName().empty() || m_bHasBegin || m_bHasMove || m_bHasEnd))
            registerWithTouchDispatcher();
    }
    void exitAndUnregister() {
        Base::onExit();
        engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    }
};
