/*
 * Implements a touchable sprite that scales and glows while pressed. The constructors set the cool
 * time and hand the two class-level touch variables to the touch code, so the buttons share one
 * lock. Entering the scene registers for touches when there is something to call, and leaving it
 * unregisters and frees the lock. The press callbacks do nothing until press feedback is switched
 * on.
 */
#include "src/ui/lua_Button.h"

#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "src/ui/lua_SpriteEntries.h"
#include "src/ui/qelPressScale.h"

using engine::Node;
using engine::Point;

const char lua_Button::className[] = "Button";

Lunar<lua_Button>::RegType lua_Button::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUA_SPRITE_ENTRIES_TO_TOUCH_NAME,
    {"SetCoolTime", static_cast<int (lua_TouchProxy::*)(lua_State*)>(&lua_TouchProxy::SetCoolTime)},
    LUA_SPRITE_ENTRY("getSpriteFrameName", getSpriteFrameName),
    {nullptr, nullptr},
};

Node* lua_Button::m_pTouchBeginButton = nullptr;
int lua_Button::m_lLastTouchTime = 0;

lua_Button::lua_Button(int coolTime) {
    setCoolTime(coolTime);
    checkGlobalSoleTouch(&m_pTouchBeginButton, &m_lLastTouchTime);
}

lua_Button::lua_Button(lua_State* L) : lua_Button(kScriptCoolTime) {
    // Delegation has already set the cool time and the shared lock before the script argument is
    // applied.
    initFromScriptArgument(L);
    autorelease();
}

void lua_Button::applyPressScale(float factor) {
    // The factor applies to the resting scale, not the current one, so repeated presses do not add
    // up: resting 0.5 with factor 1.2 gives 0.6, and factor 1 returns to 0.5.
    qelApplyPressScale(this, m_obRestingScale, factor, kSteadyChildTag);
}

void lua_Button::CallFuncTouchBegan() {
    if (!m_bPressFeedback) return;
    applyPressScale(m_fPressScale);
    // A grey button still scales but gets no glow.
    if (!isGray()) setGlow(true);
}

void lua_Button::CallFuncTouchEnded() {
    if (!m_bPressFeedback) return;
    applyPressScale(1.0f);
    if (!isGray()) setGlow(false);
}

int lua_Button::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_Button::onEnter() {
    engine::Sprite::onEnter();
    enterWithHost(this);
    if (!getLuaTouchName().empty() || m_bHasBegin || m_bHasMove || m_bHasEnd) registerWithTouchDispatcher();
}

void lua_Button::onExit() {
    engine::Sprite::onExit();
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // A button leaving the scene must not keep the lock.
    if (m_pTouchBeginButton == this) m_pTouchBeginButton = nullptr;
}

int lua_Button::pushMeToLua(lua_State* L) {
    Lunar<lua_Button>::push(L, this, false);
    return 1;
}

engine::Object* lua_Button::copyWithZone(engine::CopyZone* zone) {
    // A zone object of another type casts to null, and a new button is then made as if no zone had
    // been given.
    lua_Button* copy = zone && zone->object ? dynamic_cast<lua_Button*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_Button(kScriptCoolTime);
        copy->init();
    }
    copySpriteInto(copy, madeHere);
    copy->setLuaTouchNameString(getLuaTouchName());
    copy->m_bPressFeedback = m_bPressFeedback;
    copy->m_fPressScale = m_fPressScale;
    copy->m_obRestingScale = m_obRestingScale;
    return copy;
}
