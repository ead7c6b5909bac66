#pragma once

#include "src/scene/SpriteLook.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "src/ui/lua_Button.h"

// "Button": a script button (200 ms cool time) with the sprite's picture
// and look, the common settings, then its touch-begin feedback at the
// scales it ended with, and grey.
class ButtonParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};
