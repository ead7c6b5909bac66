#pragma once

#include "engine/label/TextLabel.h"
#include "src/binding/Lunar.h"
#include "src/ui/lua_LabelSupport.h"

// Script class LabelTTF: text rendered from a TTF or system font, with the
// sprite's script members and touches routed to script functions.
class lua_LabelTTF : public lua_TouchableLabel<engine::TextLabel> {
public:
    static const char className[];
    static Lunar<lua_LabelTTF>::RegType methods[];

    lua_LabelTTF() = default;
    // Plain initialisation, then initWithString with the arguments;
    // autoreleased.
    explicit lua_LabelTTF(lua_State* L);

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    int pushMeToLua(lua_State* L) override;
    int pushObject(lua_State* L) override { return pushMeToLua(L); }
    void onEnter() override { enterAndRegister(); }
    void onExit() override { exitAndUnregister(); }
    virtual void destroy() { release(); }
    virtual void keep() { retain(); }

    // --- script methods ---
    int initWithString(lua_State* L);
    int initWithDimensionsString(lua_State* L);
    int setString(lua_State* L);
    int getString(lua_State* L);
    int getFontSize(lua_State* L);
    int getHorizontalAlignment(lua_State* L);
    int setHorizontalAlignment(lua_State* L);
    // the sprite's members
    int initWithFile(lua_State* L);
    int initWithSpriteFrameName(lua_State* L);
    int initWithSpriteFrame(lua_State* L);
    int setAntiAlias(lua_State* L);
    int getColor(lua_State* L);
    int setColor(lua_State* L);
    int setFlipX(lua_State* L);
    int setFlipY(lua_State* L);
    int isFlipX(lua_State* L);
    int isFlipY(lua_State* L);
    int setIsOpacityModifyRGB(lua_State* L);
    int getIsOpacityModifyRGB(lua_State* L);
    int setOpacity(lua_State* L);
    int getOpacity(lua_State* L);

    using engine::TextLabel::getColor;
    using engine::TextLabel::getFontSize;
    using engine::TextLabel::getHorizontalAlignment;
    using engine::TextLabel::getOpacity;
    using engine::TextLabel::getString;
    using engine::TextLabel::initWithFile;
    using engine::TextLabel::initWithSpriteFrame;
    using engine::TextLabel::initWithSpriteFrameName;
    using engine::TextLabel::initWithString;
    using engine::TextLabel::isFlipX;
    using engine::TextLabel::isFlipY;
    using engine::TextLabel::setColor;
    using engine::TextLabel::setFlipX;
    using engine::TextLabel::setFlipY;
    using engine::TextLabel::setHorizontalAlignment;
    using engine::TextLabel::setOpacity;
    using engine::TextLabel::setString;

private:
    // Initialises again with new text or dimensions, keeping the font, the
    // alignments and the colour.
    void reinitKeepingStyle(const std::string& text, const engine::Size& dimensions);
};
