#pragma once

#include "engine/label/BitmapFontLabel.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_LabelSupport.h"

#include <string>

// Script class LabelBMFont: bitmap-font text whose "\r\n" and "\n" (a
// backslash and n) become line feeds, with touches routed to script
// functions.
class lua_LabelBMFont : public lua_TouchableLabel<engine::BitmapFontLabel> {
public:
    static const char className[];
    static Lunar<lua_LabelBMFont>::RegType methods[];

    lua_LabelBMFont() = default;
    // initWithString with the arguments; autoreleased.
    explicit lua_LabelBMFont(lua_State* L);

    // Replaces every from in text by to, left to right, resuming after the
    // inserted text.
    static std::string searchAndReplace(std::string text, const std::string& from, const std::string& to);
    // "\r\n" pairs, then backslash-n pairs, become line feeds.
    static std::string normalise(const std::string& text);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void onEnter() override { enterAndRegister(); }
    void onExit() override { exitAndUnregister(); }

    // --- script methods ---
    int initWithString(lua_State* L);
    int setString(lua_State* L);
    int getString(lua_State* L);
    int setOpacity(lua_State* L);
    int setColor(lua_State* L);
    // Accept and ignore their arguments.
    int ignoreArguments(lua_State* L);

    using engine::BitmapFontLabel::getString;
    using engine::BitmapFontLabel::initWithString;
    using engine::BitmapFontLabel::setColor;
    using engine::BitmapFontLabel::setOpacity;
    using engine::BitmapFontLabel::setString;
};
