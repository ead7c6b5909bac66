/*
 * Prepares the Lua state of the UI fixture for tests of menus, progress timers, nine-slice sprites
 * and edit boxes. The constructor registers the classes before any test body runs, so scripts can
 * create the objects, and a test then fetches the native object behind a script global to check it
 * directly.
 */
#pragma once

#include "UiFixture.h"

#include "engine/sprite/Texture2D.h"
#include "src/ui/lua_EditBox.h"
#include "src/ui/lua_LabelTTF.h"
#include "src/ui/lua_Menu.h"
#include "src/ui/lua_MenuCallback.h"
#include "src/ui/lua_MenuItemFont.h"
#include "src/ui/lua_MenuItemImage.h"
#include "src/ui/lua_MenuItemSprite.h"
#include "src/ui/lua_MenuScroll.h"
#include "src/ui/lua_ProgressFromTo.h"
#include "src/ui/lua_ProgressTimer.h"
#include "src/ui/lua_ProgressTo.h"
#include "src/ui/lua_ProgressWithClock.h"
#include "src/ui/lua_Scale9Sprite.h"

// The UI fixture with the menu, progress, nine-slice and edit box classes.
class ControlsFixture : public UiFixture {
protected:
    ControlsFixture() {
        Lunar<lua_LabelTTF>::Register_noGc(L);
        Lunar<lua_MenuItemSprite>::Register_noGc(L);
        Lunar<lua_MenuItemImage>::Register_noGc(L);
        Lunar<lua_MenuItemFont>::Register_noGc(L);
        Lunar<lua_Menu>::Register_noGc(L);
        Lunar<lua_MenuScroll>::Register_noGc(L);
        Lunar<lua_ProgressTimer>::Register_noGc(L);
        Lunar<lua_EditBox>::Register_noGc(L);
        Lunar<lua_Scale9Sprite>::Register_noGc(L);
        Lunar<lua_ProgressTo>::Register_noGc(L);
        Lunar<lua_ProgressFromTo>::Register_noGc(L);
        Lunar<lua_ProgressWithClock>::Register_noGc(L);
        // Both are static and outlive a fixture, so a touch left over from one test would
        // otherwise carry into the next.
        lua_MenuCallback::m_lGlobalTouchTime = 0;
        lua_MenuCallback::s_bGlobalTouched = false;
    }

    // The native object of a script global.
    template <class T> T* object(const char* name) {
        // Gives null when the global holds an engine object of another class; the pop keeps the
        // stack level.
        lua_getglobal(L, name);
        auto* o = dynamic_cast<T*>(getLunarEngineObject(L, -1));
        lua_pop(L, 1);
        return o;
    }
    // A texture without pixels, for sprites that are not drawn.
    static engine::Texture2D* blankTexture(float w, float h) {
        return engine::Texture2D::qelCreate(engine::Size(w, h));
    }
};
