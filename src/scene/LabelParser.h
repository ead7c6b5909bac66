#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

class lua_Label;

// "LabelBMFont" and "LabelTTF": a script label with its font, text,
// dimensions, alignment, effect and colour.
class LabelParser : public ZRNLevelLoaderXmlNodeParser {
public:
    // The size distance-field glyphs are made at.
    static constexpr float kDistanceFieldFontSize = 50.0f;

    explicit LabelParser(std::string name)
        : ZRNLevelLoaderXmlNodeParser(std::move(name)), m_bBitmapFont(getName() == "LabelBMFont") {}

    bool isBitmapFont() const { return m_bBitmapFont; }
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
    // "\n" written as a backslash and the letter n becomes a line break.
    static std::string lineBreaks(const std::string& text);

private:
    void initBitmapFont(lua_Label* label, const std::string& font, const std::string& text, XmlNode* element,
                        engine::Node* parent, ZRNLevelLoader* loader, const SceneSettings& settings) const;
    void initOutlineFont(lua_Label* label, const std::string& font, const std::string& text, XmlNode* element,
                         engine::Node* parent, ZRNLevelLoader* loader, const SceneSettings& settings) const;
    static void applyAlignment(lua_Label* label, const SceneSettings& settings);

    bool m_bBitmapFont;
};
