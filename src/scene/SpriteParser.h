/*
 * Makes a sprite of type T for a scene element and gives it its picture and look before the common
 * node settings. The name given at construction decides once whether the parser makes plain nodes,
 * and applySpriteSettings branches on that.
 */
#pragma once

#include "src/scene/SpriteLook.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "engine/sprite/Sprite.h"

// "Sprite", "Node" (a sprite without picture) and the game's sprites:
// the picture, tiling, grey, anti-aliasing, flips, opacity and colour,
// then the common settings.
template <class T> class SpriteParser : public ZRNLevelLoaderXmlNodeParser {
public:
    // The base is built before m_bNodeOnly, so getName() already has the name moved into it.
    explicit SpriteParser(std::string name)
        : ZRNLevelLoaderXmlNodeParser(std::move(name)), m_bNodeOnly(getName() == "Node") {}

    bool isNodeOnly() const { return m_bNodeOnly; }

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        T* sprite = create();
        applySpriteSettings(sprite, loader, settings);
        initNormalNodeSetting(sprite, element, parent, loader, settings);
        return sprite;
    }

protected:
    static T* create() {
        T* sprite = new T();
        sprite->autorelease();
        return sprite;
    }

    void applySpriteSettings(engine::Sprite* sprite, ZRNLevelLoader* loader,
                             const SceneSettings& settings) const {
        if (m_bNodeOnly) {
            sprite->init();
        } else {
            sprite_look::applyImage(sprite, loader, settings);
        }
        sprite_look::applyTile(sprite, settings);
        sprite->setGray(settings.boolean("bSetGray"));
        sprite_look::applyAntiAlias(sprite, settings);
        // A "Node" has no picture to flip or tint, and an absent "Opacity" would read as 0 and
        // make it transparent.
        if (!m_bNodeOnly) sprite_look::applyFlipsAndColour(sprite, settings);
    }

    bool m_bNodeOnly;
};
