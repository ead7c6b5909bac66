/*
 * Builds nine-slice nodes of type T, loading the picture before the common settings and the touch
 * feedback after them. Whether a picture was named decides if opacity and colour are applied at
 * the end.
 */
#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

// "Scale9Sprite" and the wake button: the picture "spriteFileName" or the
// frame "spriteFrameName" (no text keys), the common settings, the
// touch-begin feedback, grey, then opacity and colour when given.
template <class T> class Scale9SpriteParse : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        T* sprite = new T();
        sprite->autorelease();
        // Records that a picture was named, not that it loaded; the results of the init calls are
        // not looked at.
        bool hasImage = false;
        // The file wins when both keys have text.
        if (settings.hasText("spriteFileName")) {
            const std::string file = resourceFile(loader, settings.text("spriteFileName"));
            sprite->initWithFile(file);
            hasImage = true;
        } else if (settings.hasText("spriteFrameName")) {
            sprite->initWithSpriteFrameName(settings.text("spriteFrameName"));
            hasImage = true;
        }
        initNormalNodeSetting(sprite, element, parent, loader, settings);
        sprite->setIsGlowTouchBegin(settings.boolean("IsGlowTouchBegin"));
        sprite->setScaleTouchBegin(settings.number("fScaleTouchBegin"));
        // Takes the scale the common settings left on the node, so it cannot move above them.
        sprite->setScaleOrg(engine::Point(sprite->getScaleX(), sprite->getScaleY()));
        sprite->setGray(settings.boolean("bSetGray"));
        // An absent key leaves the opacity alone, where integer() would have given 0. Values wrap
        // at 256, so 300 becomes 44.
        if (hasImage && settings.hasText("Opacity"))
            sprite->setOpacity(static_cast<uint8_t>(settings.integer("Opacity") & 0xFF));
        if (hasImage && settings.hasText("Color")) sprite->setColor(settings.colour("Color"));
        return sprite;
    }
};
