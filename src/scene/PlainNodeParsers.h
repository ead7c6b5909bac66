#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

class lua_RVBattleField;

// Node classes whose default constructor initialises them already.
template <class T> inline constexpr bool kInitialisedByConstructor = false;
template <> inline constexpr bool kInitialisedByConstructor<lua_RVBattleField> = true;

// "Layer" and the battle field, "ParallaxNode" and the camera parallax
// node: the default-made node with the common settings.
template <class T> class LayerParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        T* node = new T();
        node->autorelease();
        if constexpr (!kInitialisedByConstructor<T>) node->init();
        initNormalNodeSetting(node, element, parent, loader, settings);
        return node;
    }
};

template <class T> using ParallaxNodeParser = LayerParser<T>;

// "Scene": the common settings, then the origin and the window size.
class SceneParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};

// "GroupItem" and "ModuleItemMark": no node; the children join the parent.
class GroupItemParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode*, engine::Node* parent, ZRNLevelLoader*, const SceneSettings&) override {
        return parent;
    }
};

using ModuleItemMarkParser = GroupItemParser;

// "Include": the named file (with "%d" the window's width and height)
// would be loaded by a nested loader, which loads nothing; no node.
class IncludeParse : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
    // The file name with "%d" filled from the window size.
    static std::string includeName(const std::string& file);
};

// "NormalModule": a module of its own (state pushed, a new module manager),
// an empty sprite placed by "position" plus the module's offset.
class NormalModuleParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;
    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override;
};
