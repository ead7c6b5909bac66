/*
 * Lets Lua scripts drive an engine label: text, font, size, alignment, colour and effects. Script
 * methods read their arguments from stack index 1, convert them and call the engine method of the
 * same name, leaving the label's state in the engine base. Effect methods given an unexpected
 * number of arguments report it and still go on with default values. Copying rebuilds a label step
 * by step, font first, because text and dimensions are set only once a font is in place.
 */
#include "src/ui/lua_Label.h"

#include "src/binding/NodeMethods.h"

using engine::Color3B;
using engine::Color4B;
using engine::LabelEffect;
using engine::LabelType;

const char lua_Label::className[] = "Label";

// Makes the script name from the method name, so the two cannot drift apart. The entry's member
// pointer type picks the lua_State overload where the engine has methods of the same name.
#define LABEL_ENTRY(name)                                                                                    \
    { #name, &lua_Label::name }

Lunar<lua_Label>::RegType lua_Label::methods[] = {
    LUA_NODE_METHODS,
    LUA_LABEL_TOUCH_ENTRIES(lua_Label),
    LABEL_ENTRY(setString),
    LABEL_ENTRY(getString),
    LABEL_ENTRY(setColor),
    LABEL_ENTRY(setHorizontalAlignment),
    LABEL_ENTRY(getHorizontalAlignment),
    LABEL_ENTRY(setVerticalAlignment),
    LABEL_ENTRY(getVerticalAlignment),
    LABEL_ENTRY(setFontSize),
    LABEL_ENTRY(getFontSize),
    LABEL_ENTRY(setDimensions),
    LABEL_ENTRY(getDimensions),
    LABEL_ENTRY(getContentSize),
    LABEL_ENTRY(setFontName),
    LABEL_ENTRY(getFontName),
    LABEL_ENTRY(enableShadow),
    LABEL_ENTRY(enableOutline),
    LABEL_ENTRY(enableGlow),
    LABEL_ENTRY(disableEffect),
    LABEL_ENTRY(setEffectColor),
    {"SetCoolTime", &lua_TouchProxy::SetCoolTime},
    {nullptr, nullptr},
};

namespace {

// lua_tonumber gives 0 for a missing or non-numeric value, so callers check the argument count
// first to keep a short call from turning into transparent black.
Color4B colorArguments(lua_State* L) {
    return Color4B{scriptByte(lua_tonumber(L, 1)), scriptByte(lua_tonumber(L, 2)),
                   scriptByte(lua_tonumber(L, 3)), scriptByte(lua_tonumber(L, 4))};
}

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

} // namespace

lua_Label::lua_Label() : lua_TouchableLabel<engine::Label>() {
    // Set as fields before init, so init starts with this alignment.
    m_hAlignment = engine::TextHAlignment::Left;
    m_vAlignment = engine::TextVAlignment::Top;
    engine::Label::init();
}

lua_Label::lua_Label(lua_State*) : lua_Label() {
    autorelease();
}

int lua_Label::pushMeToLua(lua_State* L) {
    Lunar<lua_Label>::push(L, this, false);
    return 1;
}

engine::Object* lua_Label::copyWithZone(engine::CopyZone* zone) {
    // A zone object of another class gives null here and a new label is made. The zone is not
    // updated, so callers must use the returned pointer.
    lua_Label* copy = zone && zone->object ? dynamic_cast<lua_Label*>(zone->object) : nullptr;
    if (!copy) copy = new lua_Label();
    copyLabelNodeState(*this, *copy);
    copy->setAlignment(m_hAlignment, m_vAlignment);
    // Stays false for label types other than TTF and BMFont, and when loading the font fails.
    // Dimensions and text are then skipped, but the effect, text colour and line break setting are
    // still copied.
    bool fontSet = false;
    if (m_currentLabelType == LabelType::TTF) {
        fontSet = copy->setTTFConfig(m_fontConfig);
    } else if (m_currentLabelType == LabelType::BMFont) {
        fontSet = copy->setBitmapFontFile(m_bmFontPath);
    } else {
        reportLabelCheck("lua_Label::copyWithZone !");
    }
    if (!fontSet) {
        reportLabelCheck("ERROR :  The New Label Copy Wrong!");
    } else {
        copy->engine::Label::setDimensions(m_labelDimensions.width, m_labelDimensions.height);
        copy->engine::Label::setString(m_utf8Text);
    }
    switch (m_currLabelEffect) {
    case LabelEffect::Normal:
        copy->engine::Label::disableEffect();
        break;
    case LabelEffect::Outline:
        copy->engine::Label::enableOutline(m_effectColor, -1);
        break;
    case LabelEffect::Shadow:
        // The shadow keeps colour and opacity apart, with opacity as a fraction. It is scaled back
        // to a byte and cut down, so 0.5 gives 127.5 and then 127.
        copy->engine::Label::enableShadow(Color4B{m_shadowColor3B.r, m_shadowColor3B.g, m_shadowColor3B.b,
                                                  static_cast<uint8_t>(m_shadowOpacity * 255)},
                                          m_shadowOffset, m_shadowBlurRadius);
        break;
    case LabelEffect::Glow:
        copy->engine::Label::enableGlow(m_effectColor);
        break;
    }
    copy->setTextColor(m_textColor);
    copy->setLineBreakWithoutSpace(m_lineBreakWithoutSpaces);
    return copy;
}

// --- script methods ---

int lua_Label::setString(lua_State* L) {
    const char* text = lua_tostring(L, 1);
    // lua_tostring returns null for nil or a table, which becomes empty text; a number is
    // converted to its text form.
    engine::Label::setString(text ? text : "");
    return 0;
}

int lua_Label::getString(lua_State* L) {
    lua_pushstring(L, m_utf8Text.c_str());
    return 1;
}

int lua_Label::setColor(lua_State* L) {
    // Unlike the lua_tonumber setters, this raises a Lua error when a component is not a number,
    // before the label changes.
    const Color3B c{scriptByte(luaL_checknumber(L, 1)), scriptByte(luaL_checknumber(L, 2)),
                    scriptByte(luaL_checknumber(L, 3))};
    // TTF labels take the colour as opaque text colour; the other types use the engine's setColor.
    if (m_currentLabelType == LabelType::TTF)
        setTextColor(Color4B{c.r, c.g, c.b, 255});
    else
        engine::Label::setColor(c);
    return 0;
}

int lua_Label::setHorizontalAlignment(lua_State* L) {
    // Fractions are dropped before the conversion, so 1.9 counts as 1, and a non-numeric argument
    // counts as 0.
    engine::Label::setHorizontalAlignment(engine::hAlignmentFromInt(static_cast<int>(lua_tonumber(L, 1))));
    return 0;
}

int lua_Label::getHorizontalAlignment(lua_State* L) {
    lua_pushnumber(L, static_cast<int>(m_hAlignment));
    return 1;
}

int lua_Label::setVerticalAlignment(lua_State* L) {
    engine::Label::setVerticalAlignment(engine::vAlignmentFromInt(static_cast<int>(lua_tonumber(L, 1))));
    return 0;
}

int lua_Label::getVerticalAlignment(lua_State* L) {
    lua_pushnumber(L, static_cast<int>(m_vAlignment));
    return 1;
}

int lua_Label::setFontSize(lua_State* L) {
    engine::Label::setFontSize(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int lua_Label::getFontSize(lua_State* L) {
    lua_pushnumber(L, engine::Label::getFontSize());
    return 1;
}

int lua_Label::setDimensions(lua_State* L) {
    // Dimensions are cut to whole units: 120.7 becomes 120.
    engine::Label::setDimensions(float(static_cast<unsigned>(lua_tonumber(L, 1))),
                                 float(static_cast<unsigned>(lua_tonumber(L, 2))));
    return 0;
}

int lua_Label::getDimensions(lua_State* L) {
    // Width is pushed before height, so scripts receive them in that order.
    lua_pushnumber(L, m_labelDimensions.width);
    lua_pushnumber(L, m_labelDimensions.height);
    return 2;
}

int lua_Label::getContentSize(lua_State* L) {
    const engine::Size& size = engine::Label::getContentSize();
    lua_pushnumber(L, size.width);
    lua_pushnumber(L, size.height);
    return 2;
}

int lua_Label::setFontName(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    engine::Label::setFontName(name ? name : "");
    return 0;
}

int lua_Label::getFontName(lua_State* L) {
    lua_pushstring(L, engine::Label::getFontName().c_str());
    return 1;
}

int lua_Label::enableShadow(lua_State* L) {
    const int n = lua_gettop(L);
    Color4B color = kBlack;
    // Used when only a colour is given. Six arguments also set the offset and seven the blur; five
    // match no form and take the defaults for everything.
    engine::Size offset(2, -2);
    int blur = 0;
    if (n == 4 || n == 6 || n == 7) {
        color = colorArguments(L);
        if (n >= 6) offset = engine::Size(float(lua_tonumber(L, 5)), float(lua_tonumber(L, 6)));
        if (n == 7) blur = static_cast<int>(lua_tonumber(L, 7));
    } else {
        // Only a report: the shadow is still enabled, in black with the default offset.
        reportLabelCheck("enableShadow Error!");
    }
    engine::Label::enableShadow(color, offset, blur);
    return 0;
}

int lua_Label::enableOutline(lua_State* L) {
    const int n = lua_gettop(L);
    Color4B color = kBlack;
    // Kept when the script gives just a colour; a fifth argument replaces it.
    int size = -1;
    if (n == 4 || n == 5) {
        color = colorArguments(L);
        if (n == 5) size = static_cast<int>(lua_tonumber(L, 5));
    } else {
        reportLabelCheck("enableOutline Error!");
    }
    // The glyphs are made again with the outline.
    releaseReusedLetter();
    engine::Label::enableOutline(color, size);
    return 0;
}

int lua_Label::enableGlow(lua_State* L) {
    // The fallback is white here, where shadow and outline fall back to black.
    Color4B color = kWhite;
    if (lua_gettop(L) == 4)
        color = colorArguments(L);
    else
        reportLabelCheck("enableGlow Error!");
    engine::Label::enableGlow(color);
    return 0;
}

int lua_Label::disableEffect(lua_State*) {
    engine::Label::disableEffect();
    return 0;
}

int lua_Label::setEffectColor(lua_State* L) {
    Color4B color = kWhite;
    if (lua_gettop(L) == 4)
        color = colorArguments(L);
    else
        reportLabelCheck("setEffectColor Error!   GUID : " + getGUID());
    // A shadow takes its alpha as a fraction, so 51 becomes 0.2; for the other effects, and for
    // none, the colour is stored with its alpha byte.
    if (m_currLabelEffect == LabelEffect::Shadow)
        setShadowColorValue(Color3B{color.r, color.g, color.b}, color.a / 255.f);
    else
        setEffectColorValue(color);
    // Needed after either branch, as both change only the colour of an effect and do not enable it
    // again.
    setContentDirty();
    return 0;
}
