#pragma once

#include "engine/label/Label.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_LabelSupport.h"

// Script class Label: the engine label of the four kinds with outline,
// shadow and glow. Scripts set its font name, size and text; it carries the
// touch proxy but does not register it on entering.
class lua_Label : public lua_TouchableLabel<engine::Label> {
public:
    static const char className[];
    static Lunar<lua_Label>::RegType methods[];

    // Left and top alignment, no font yet (the scene loader's form).
    lua_Label();
    // The same, autoreleased.
    explicit lua_Label(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }

    // --- script methods ---
    int setString(lua_State* L);
    int getString(lua_State* L);
    int setColor(lua_State* L);
    int setHorizontalAlignment(lua_State* L);
    int getHorizontalAlignment(lua_State* L);
    int setVerticalAlignment(lua_State* L);
    int getVerticalAlignment(lua_State* L);
    int setFontSize(lua_State* L);
    int getFontSize(lua_State* L);
    int setDimensions(lua_State* L);
    int getDimensions(lua_State* L);
    int getContentSize(lua_State* L);
    int setFontName(lua_State* L);
    int getFontName(lua_State* L);
    int enableShadow(lua_State* L);
    int enableOutline(lua_State* L);
    int enableGlow(lua_State* L);
    int disableEffect(lua_State* L);
    int setEffectColor(lua_State* L);

    using engine::Label::disableEffect;
    using engine::Label::enableGlow;
    using engine::Label::enableOutline;
    using engine::Label::enableShadow;
    using engine::Label::getContentSize;
    using engine::Label::getFontName;
    using engine::Label::getFontSize;
    using engine::Label::getHorizontalAlignment;
    using engine::Label::getString;
    using engine::Label::getVerticalAlignment;
    using engine::Label::setColor;
    using engine::Label::setDimensions;
    using engine::Label::setFontName;
    using engine::Label::setFontSize;
    using engine::Label::setHorizontalAlignment;
    using engine::Label::setString;
    using engine::Label::setVerticalAlignment;
};
