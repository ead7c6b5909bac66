/*
 * Builds progress timers of type T whose picture is a nine-slice, a plain sprite from a file, or a
 * plain sprite from a frame. The node gets its common settings before the picture, and its type
 * and percentage after it.
 */
#pragma once

#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"

// "ProgressTimer" and "ProgressWithClock": the common settings first, then
// the sprite (nine-slice from the frame, or the picture file, or the
// frame, looked up with the placeholder), the type and the percentage.
template <class T> class ProgressTimerParser : public ZRNLevelLoaderXmlNodeParser {
public:
    using ZRNLevelLoaderXmlNodeParser::ZRNLevelLoaderXmlNodeParser;

    engine::Node* initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                           const SceneSettings& settings) override {
        T* timer = new T();
        timer->autorelease();
        const std::string& frameName = settings.text("spriteFrameName");
        // Looked up before the branch because both the nine-slice and the plain sprite may use it,
        // even though a picture file makes it unneeded.
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName, true);
        initNormalNodeSetting(timer, element, parent, loader, settings);
        if (settings.boolean("IsUseScale9Sprite")) {
            auto* nineSlice = new engine::NineSliceSprite();
            nineSlice->autorelease();
            if (frame) nineSlice->initWithSpriteFrame(frame);
            timer->initWithScale9Sprite(nineSlice);
            timer->setIsUse9Sprite(true);
        } else {
            engine::Sprite* sprite = nullptr;
            // A picture file wins over the frame. With neither, the sprite stays null and the
            // timer is returned without a picture, but still gets its type and percentage.
            if (settings.hasText("SpriteFileName"))
                sprite = engine::Sprite::create(resourceFile(loader, settings.text("SpriteFileName")));
            else if (frame)
                sprite = engine::Sprite::createWithSpriteFrame(frame);
            if (sprite) timer->initWithSprite(sprite);
        }
        timer->setType(settings.integer("Type"));
        timer->setPercentage(settings.number("Percentage"));
        return timer;
    }
};
