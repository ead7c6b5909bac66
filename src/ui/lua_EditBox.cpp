/*
 * Gives Lua scripts access to an edit box's text and to its width in display columns. The text
 * stays in the engine base; the script methods move it to and from the Lua stack, and
 * displayLength works the columns out afresh on each call.
 */
#include "src/ui/lua_EditBox.h"

#include "src/binding/NodeMethods.h"
#include "src/core/util/Utf8ToUtf16.h"

const char lua_EditBox::className[] = "EditBox";

Lunar<lua_EditBox>::RegType lua_EditBox::methods[] = {
    LUA_NODE_METHODS_AFTER_OBJECT,
    {"getText", &lua_EditBox::getText},
    {"setText", &lua_EditBox::setText},
    {"getTextWithLen", &lua_EditBox::getTextWithLen},
    {nullptr, nullptr},
};

namespace {

// The half-open ranges of UTF-16 units that show two columns wide.
constexpr char16_t kWide[][2] = {
    {0x2E80, 0x2FE0}, {0x2FF0, 0x9FC0}, {0xAC00, 0xD7B0}, {0xF900, 0xFB00}, {0xFE30, 0xFE50},
};

// Surrogate halves lie outside the ranges, so a character stored as a pair counts 1 + 1 = 2.
bool isWide(char16_t unit) {
    for (const auto& range : kWide)
        if (unit >= range[0] && unit < range[1]) return true;
    return false;
}

} // namespace

lua_EditBox::lua_EditBox(lua_State*) {
    autorelease();
}

bool lua_EditBox::Init(const engine::Size& size, engine::NineSliceSprite* normal,
                       engine::NineSliceSprite* pressed, engine::NineSliceSprite* disabled) {
    // The engine init must succeed before the state backgrounds are set; on failure they are left
    // alone.
    if (!initWithSizeAndBackgroundSprite(size, normal)) return false;
    if (pressed) setBackgroundSpriteForState(pressed, kStateHighlighted);
    if (disabled) setBackgroundSpriteForState(disabled, kStateDisabled);
    return true;
}

int lua_EditBox::displayLength(const std::string& text) {
    std::u16string units;
    if (!utf8ToUtf16(text, units)) return static_cast<int>(text.size());
    int length = 0;
    // For example, "A" followed by U+4E00 gives 1 + 2 = 3.
    for (char16_t unit : units)
        length += isWide(unit) ? 2 : 1;
    return length;
}

int lua_EditBox::pushMeToLua(lua_State* L) {
    Lunar<lua_EditBox>::push(L, this, false);
    return 1;
}

int lua_EditBox::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_EditBox::getText(lua_State* L) {
    lua_pushlstring(L, getText().data(), getText().size());
    return 1;
}

int lua_EditBox::setText(lua_State* L) {
    // The type test keeps lua_tostring from returning null, which std::string must not be built
    // from; other types leave the text unchanged.
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)
        setText(std::string(lua_tostring(L, 1)));
    return 0;
}

int lua_EditBox::getTextWithLen(lua_State* L) {
    const std::string& text = getText();
    lua_pushlstring(L, text.data(), text.size());
    // Pushed second, so a script receives the text first and the length after it.
    lua_pushnumber(L, displayLength(text));
    return 2;
}
