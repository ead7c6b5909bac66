#pragma once

#include "engine/ui/EditBox.h"
#include "src/binding/Lunar.h"

#include <string>

namespace engine {
class NineSliceSprite;
}

// Script class EditBox: the engine's edit box with a script method table
// (the common node set without the object entries), a text getter that
// also answers the display length, and an initialiser that sets the
// background nine-slices per state.
class lua_EditBox : public engine::EditBox {
public:
    static const char className[];
    static Lunar<lua_EditBox>::RegType methods[];

    lua_EditBox() = default;
    // Does not init; autoreleased.
    explicit lua_EditBox(lua_State* L);

    // The engine init with the size and the normal background; then the
    // highlighted (2) and disabled (4) backgrounds when given.
    bool Init(const engine::Size& size, engine::NineSliceSprite* normal, engine::NineSliceSprite* pressed,
              engine::NineSliceSprite* disabled);
    // CJK characters count 2, others 1; text that is not UTF-8 counts its
    // bytes.
    static int displayLength(const std::string& text);

    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    virtual int getObject(lua_State* L);

    int getText(lua_State* L);
    int setText(lua_State* L);
    int getTextWithLen(lua_State* L);
    using engine::EditBox::getText;
    using engine::EditBox::setText;
};
