/*
 * Exposes a text label to scripts, including the sprite operations it inherits. Text methods read
 * the Lua stack and call the engine label, while most sprite methods forward to shared
 * spriteScript helpers and return their result count to Lua. Changing the text through
 * initWithString with one argument, or through initWithDimensionsString, rebuilds the label but
 * keeps its font, alignment and colour. Copying rebuilds the text from the stored settings and
 * then applies the remaining appearance.
 */
#include "src/ui/lua_LabelTTF.h"

#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/SpriteScriptMembers.h"
#include "src/binding/lua_tobooleanEx.h"

using engine::Size;

const char lua_LabelTTF::className[] = "LabelTTF";

// Uses one word as both script name and method name, so the two cannot drift apart. Entries whose
// method lives in another class, such as SetCoolTime, are written out in full.
#define LABEL_TTF_ENTRY(name)                                                                                \
    { #name, &lua_LabelTTF::name }

Lunar<lua_LabelTTF>::RegType lua_LabelTTF::methods[] = {
    LUA_NODE_METHODS,
    LABEL_TTF_ENTRY(initWithFile),
    LABEL_TTF_ENTRY(initWithSpriteFrameName),
    LABEL_TTF_ENTRY(initWithSpriteFrame),
    LABEL_TTF_ENTRY(setAntiAlias),
    LABEL_TTF_ENTRY(getColor),
    LABEL_TTF_ENTRY(setColor),
    LABEL_TTF_ENTRY(setFlipX),
    LABEL_TTF_ENTRY(setFlipY),
    LABEL_TTF_ENTRY(isFlipX),
    LABEL_TTF_ENTRY(isFlipY),
    LABEL_TTF_ENTRY(setIsOpacityModifyRGB),
    LABEL_TTF_ENTRY(getIsOpacityModifyRGB),
    LABEL_TTF_ENTRY(setOpacity),
    LABEL_TTF_ENTRY(getOpacity),
    LUA_LABEL_TOUCH_ENTRIES(lua_LabelTTF),
    LABEL_TTF_ENTRY(initWithString),
    LABEL_TTF_ENTRY(initWithDimensionsString),
    LABEL_TTF_ENTRY(setString),
    LABEL_TTF_ENTRY(getString),
    LABEL_TTF_ENTRY(getFontSize),
    LABEL_TTF_ENTRY(getHorizontalAlignment),
    LABEL_TTF_ENTRY(setHorizontalAlignment),
    {"SetCoolTime", &lua_TouchProxy::SetCoolTime},
    {nullptr, nullptr},
};

lua_LabelTTF::lua_LabelTTF(lua_State* L) {
    // First: an argument error leaves the constructor at once.
    autorelease();
    // The plain initialisation runs first because initWithString may do nothing, or may reuse the
    // current font, size and alignment, depending on the number of arguments.
    if (engine::TextLabel::init()) initWithString(L);
}

void lua_LabelTTF::reinitKeepingStyle(const std::string& text, const Size& dimensions) {
    // Read before the rebuild and set again after it, so the colour survives whatever the
    // initialisation does to it.
    const engine::Color3B color = engine::Sprite::getColor();
    engine::TextLabel::initWithString(text, m_sFontName, m_fFontSize, dimensions, m_hAlignment, m_vAlignment);
    engine::Sprite::setColor(color);
}

int lua_LabelTTF::pushMeToLua(lua_State* L) {
    Lunar<lua_LabelTTF>::push(L, this, false);
    return 1;
}

engine::Object* lua_LabelTTF::copyWithZone(engine::CopyZone* zone) {
    // A zone that already carries an object of this class has that object filled in; otherwise a
    // new one is made here. The caller owns a new copy, since it is not autoreleased.
    lua_LabelTTF* copy = zone && zone->object ? dynamic_cast<lua_LabelTTF*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new lua_LabelTTF();
        copy->engine::TextLabel::init();
    }
    copyLabelNodeState(*this, *copy);
    // Children are copied only for an object made here; whoever supplied the object in the zone
    // takes care of its children.
    if (madeHere) copyLabelChildren(*this, *copy);
    // The qualified name selects the engine's method, as this class has a script method of the
    // same name. Anchor, opacity mode and colour follow the call so that the rebuild cannot
    // overwrite them.
    copy->engine::TextLabel::initWithString(m_sString, m_sFontName, m_fFontSize, m_tDimensions, m_hAlignment,
                                            m_vAlignment);
    copy->setAnchorPoint(getAnchorPoint());
    copy->setOpacityModifyRGB(isOpacityModifyRGB());
    copy->engine::Sprite::setColor(engine::Sprite::getColor());
    return copy;
}

// --- script methods ---

int lua_LabelTTF::initWithString(lua_State* L) {
    // The argument count selects the form: one is a text in the current style, three are text,
    // font name and size. Any other count changes nothing.
    const int n = lua_gettop(L);
    if (n == 1) {
        reinitKeepingStyle(lua_tostring(L, 1) ? lua_tostring(L, 1) : "", m_tDimensions);
    } else if (n == 3) {
        // Unlike the form with one argument, this one passes on neither the current dimensions nor
        // the alignment, and does not restore the colour.
        engine::TextLabel::initWithString(lua_tostring(L, 1) ? lua_tostring(L, 1) : "",
                                          lua_tostring(L, 2) ? lua_tostring(L, 2) : "",
                                          static_cast<float>(lua_tonumber(L, 3)));
    }
    return 0;
}

int lua_LabelTTF::initWithDimensionsString(lua_State* L) {
    // Exactly text, width and height are accepted; another count leaves the label alone. Sizes
    // lose their fraction, so 120.8 becomes 120, and a non-number counts as 0.
    if (lua_gettop(L) != 3) return 0;
    const Size dimensions(float(static_cast<int>(lua_tonumber(L, 2))),
                          float(static_cast<int>(lua_tonumber(L, 3))));
    reinitKeepingStyle(lua_tostring(L, 1) ? lua_tostring(L, 1) : "", dimensions);
    return 0;
}

int lua_LabelTTF::setString(lua_State* L) {
    // Text that is neither a string nor a number becomes empty, because lua_tostring returns null
    // for it and a std::string must not be built from null.
    engine::TextLabel::setString(lua_tostring(L, 1) ? lua_tostring(L, 1) : "");
    return 0;
}

int lua_LabelTTF::getString(lua_State* L) {
    lua_pushstring(L, m_sString.c_str());
    return 1;
}

int lua_LabelTTF::getFontSize(lua_State* L) {
    lua_pushnumber(L, m_fFontSize);
    return 1;
}

int lua_LabelTTF::getHorizontalAlignment(lua_State* L) {
    // Scripts see the alignment as the enumerator's number; setHorizontalAlignment converts a
    // number back through hAlignmentFromInt.
    lua_pushnumber(L, static_cast<int>(m_hAlignment));
    return 1;
}

int lua_LabelTTF::setHorizontalAlignment(lua_State* L) {
    engine::TextLabel::setHorizontalAlignment(
        engine::hAlignmentFromInt(static_cast<int>(lua_tonumber(L, 1))));
    return 0;
}

// --- the sprite's members ---

int lua_LabelTTF::initWithFile(lua_State* L) {
    // The helper's return value is the number of results it pushed, so it has to be passed on
    // unchanged, here and in the forwarding methods below.
    return spriteScript::initWithFile(*this, L);
}

int lua_LabelTTF::initWithSpriteFrameName(lua_State* L) {
    return spriteScript::initWithSpriteFrameName(*this, L);
}

int lua_LabelTTF::initWithSpriteFrame(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    engine::SpriteFrame* frame =
        name ? engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, true) : nullptr;
    // A missing name or an unknown frame leaves the current sprite as it is, and the script is not
    // told.
    if (frame) engine::Sprite::initWithSpriteFrame(frame);
    return 0;
}

int lua_LabelTTF::setAntiAlias(lua_State* L) {
    return spriteScript::setAntiAlias(*this, L);
}

int lua_LabelTTF::getColor(lua_State* L) {
    return spriteScript::getColor(*this, L);
}

int lua_LabelTTF::setColor(lua_State* L) {
    return spriteScript::setColor(*this, L);
}

int lua_LabelTTF::setFlipX(lua_State* L) {
    return spriteScript::setFlipX(*this, L);
}

int lua_LabelTTF::setFlipY(lua_State* L) {
    return spriteScript::setFlipY(*this, L);
}

int lua_LabelTTF::isFlipX(lua_State* L) {
    return spriteScript::isFlipX(*this, L);
}

int lua_LabelTTF::isFlipY(lua_State* L) {
    return spriteScript::isFlipY(*this, L);
}

int lua_LabelTTF::setIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::setIsOpacityModifyRGB(*this, L);
}

int lua_LabelTTF::getIsOpacityModifyRGB(lua_State* L) {
    return spriteScript::getIsOpacityModifyRGB(*this, L);
}

int lua_LabelTTF::setOpacity(lua_State* L) {
    // Conversion of the argument is left to the shared helper, whereas LabelBMFont does its own
    // through scriptByte.
    return spriteScript::setOpacity(*this, L);
}

int lua_LabelTTF::getOpacity(lua_State* L) {
    return spriteScript::getOpacity(*this, L);
}
