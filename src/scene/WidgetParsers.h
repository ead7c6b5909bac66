#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

// "EditBox": a box over a nine-slice background of "spriteFrameName"
// (required), with its fonts, placeholder, length and input kinds.
class EditBoxParse : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "ControlSlider": the common settings, three nine-slice sprites (with the
// placeholder frame), then the range and the value in that order.
class ControlSliderParse : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "LayerGradientEx": a vertical gradient with its extra colour points.
class LayerGradientExParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "LayerColorRoundRect": radii, colour, the common settings, the rim and
// its clipped sides.
class LayerColorRoundRectParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "SpriteBatchNode": a batch node of "PlistPicFileName" as written.
class SpriteBatchNodeParser : public ZRNLevelLoaderXmlNodeParser {
public:
    static constexpr unsigned kCapacity = 29;
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "ParticleSystemQuad": the particle file "strPlist" after the resource
// folder, its position type, placed by its anchor, stopped when inactive.
class ParticleSystemQuadParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};
