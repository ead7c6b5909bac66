/*
 * Builds script labels from scene settings, for bitmap fonts and for TTF fonts. The entry point
 * resolves the font file and the text, then hands them to one of two setup paths chosen when the
 * parser was constructed. Both paths apply the common settings first, then dimensions and
 * alignment, then load the font, and set the text only if the font loads. A font that fails to
 * load is reported with the label's GUID and the label is still returned, so callers get a node
 * either way.
 */
#include "src/scene/LabelParser.h"

#include "src/scene/SceneAssert.h"

#include "src/ui/lua_Label.h"

#include <cstdio>

namespace {

// Zero, negative and NaN sizes become 0, because converting a negative float to unsigned is
// undefined; 120.7 becomes 120.
unsigned truncated(float value) {
    return value > 0.0f ? static_cast<unsigned>(value) : 0u;
}

engine::Color4B opaque(const engine::Color3B& colour) {
    return {colour.r, colour.g, colour.b, 255};
}

// The format must hold exactly one %s. A GUID too long for the buffer is cut by snprintf, not
// written past its end.
void failedCheck(const char* format, const std::string& guid) {
    char message[512];
    std::snprintf(message, sizeof message, format, guid.c_str());
    SCENE_PARSER_ASSERT(false, message);
}

} // namespace

std::string LabelParser::lineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The four characters a, backslash, n, b become three. A backslash at the very end, or
        // before another letter, is kept, and there is no escape for it: two backslashes and an n
        // give one backslash and a line break.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

engine::Node* LabelParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                    const SceneSettings& settings) {
    auto* label = new lua_Label();
    label->autorelease();
    const std::string font = resourceFile(loader, textKey(settings, m_bBitmapFont ? "FntFile" : "FontName"));
    const std::string text = lineBreaks(textKey(settings, "String"));
    if (m_bBitmapFont)
        initBitmapFont(label, font, text, element, parent, loader, settings);
    else
        initOutlineFont(label, font, text, element, parent, loader, settings);
    label->setLineBreakWithoutSpace(true);
    return label;
}

void LabelParser::applyAlignment(lua_Label* label, const SceneSettings& settings) {
    // An absent key must be told apart from a written 0, since integer() returns 0 for both while
    // the horizontal default is 1.
    const int horizontal = settings.has("TextAlinment") ? settings.integer("TextAlinment") : 1;
    const int vertical = settings.has("VerticalTextAlinment") ? settings.integer("VerticalTextAlinment") : 0;
    label->setAlignment(engine::hAlignmentFromInt(horizontal), engine::vAlignmentFromInt(vertical));
}

void LabelParser::initBitmapFont(lua_Label* label, const std::string& font, const std::string& text,
                                 XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                 const SceneSettings& settings) const {
    initNormalNodeSetting(label, element, parent, loader, settings);
    const engine::Size size = settings.size("contentSize");
    label->setDimensions(static_cast<float>(truncated(size.width)),
                         static_cast<float>(truncated(size.height)));
    applyAlignment(label, settings);
    if (label->setBitmapFontFile(font, engine::Point()))
        label->setString(text);
    else
        failedCheck("ERROR :  The New  BMFont Label Init Wrong!  GUID : %s", label->getGUID());
    // Keeps the low 8 bits, so 255 stays 255 but 300 becomes 44.
    label->setOpacity(static_cast<uint8_t>(settings.integer("Opacity") & 0xFF));
    label->setColor(settings.colour("Color"));
}

void LabelParser::initOutlineFont(lua_Label* label, const std::string& font, const std::string& text,
                                  XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                  const SceneSettings& settings) const {
    const bool distanceField = settings.boolean("bUseDistanceField");
    const int effect = settings.integer("LabelEffect");
    const engine::Color3B effectColour = settings.colour("EffectColor");
    // The outline size is read only for effect 1, so a size left in the settings of another effect
    // cannot switch distance fields off below.
    const int outlineSize = effect == 1 ? SceneSettings::toInteger(textKey(settings, "strOutlineSize")) : 0;
    const engine::Point shadowOffset = effect == 2 ? settings.point("ptShadowOffset") : engine::Point(2, -2);
    const int blurRadius = settings.integer("nBlurRadius");
    const float fontSize = static_cast<float>(SceneSettings::toInteger(textKey(settings, "FontSize")));
    // A nonzero outline size rules out distance field glyphs; effect 1 with size 0 still allows
    // them.
    engine::TTFConfig config(font, fontSize, outlineSize, distanceField && outlineSize == 0);

    initNormalNodeSetting(label, element, parent, loader, settings);
    const engine::Size size = settings.size("contentSize");
    // Distance field glyphs are laid out at size 50, so the box is scaled to match: a width of 200
    // at font size 25 becomes 50 * 200 / 25 = 400. The font size check also prevents a division by
    // zero.
    if (config.distanceFieldEnabled && fontSize > 0.0f)
        label->setDimensions(static_cast<float>(truncated(kDistanceFieldFontSize * size.width / fontSize)),
                             static_cast<float>(truncated(kDistanceFieldFontSize * size.height / fontSize)));
    else
        label->setDimensions(static_cast<float>(truncated(size.width)),
                             static_cast<float>(truncated(size.height)));
    applyAlignment(label, settings);
    if (label->setTTFConfig(config))
        label->setString(text);
    else
        failedCheck("ERROR :  The New  TTF Label Init Wrong!  GUID : %s", label->getGUID());
    switch (effect) {
    case 1:
        // The outline width went into the TTF config above; this call brings the colour.
        label->enableOutline(opaque(effectColour), -1);
        break;
    case 2:
        label->enableShadow(opaque(effectColour), engine::Size(shadowOffset.x, shadowOffset.y), blurRadius);
        break;
    case 3:
        label->enableGlow(opaque(effectColour));
        break;
    default:
        label->disableEffect();
        break;
    }
    label->setTextColor(opaque(settings.colour("Color")));
}
