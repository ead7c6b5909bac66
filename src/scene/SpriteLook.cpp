/*
 * Puts the picture and look settings of a scene element on a sprite that already exists. A file
 * name takes precedence over a frame name, and a picture that cannot be had leaves the sprite
 * initialised but empty. applyImage goes first, because applyTile and applyAntiAlias set
 * parameters on the texture it leaves and skip that when there is none.
 */
#include "src/scene/SpriteLook.h"

#include "src/scene/ZRNLevelLoader.h"
#include "src/scene/ZRNLevelLoaderXmlNodeParser.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "src/ui/lua_Sprite.h"

namespace {
constexpr unsigned kGlLinear = 0x2601;
constexpr unsigned kGlRepeat = 0x2901;
} // namespace

namespace sprite_look {

void applyImage(engine::Sprite* sprite, ZRNLevelLoader* loader, const SceneSettings& settings) {
    if (settings.hasText("SpriteFileName")) {
        const std::string file =
            ZRNLevelLoaderXmlNodeParser::resourceFile(loader, settings.text("SpriteFileName"));
        // A failed load ends with an empty sprite; the frame name is not tried as a second choice.
        if (!file.empty() && sprite->initWithFile(file)) return;
        sprite->init();
        return;
    }
    const std::string name = ZRNLevelLoaderXmlNodeParser::textKey(settings, "spriteFrameName");
    engine::SpriteFrame* frame =
        name.empty() ? nullptr
                     : engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name, false);
    if (!frame) {
        sprite->init();
        return;
    }
    // Script sprites remember the name of their frame.
    if (auto* scripted = dynamic_cast<lua_Sprite*>(sprite))
        scripted->initWithSpriteFrame(name);
    else
        sprite->initWithSpriteFrame(frame);
}

void applyTile(engine::Sprite* sprite, const SceneSettings& settings) {
    if (!settings.boolean("IsTile")) return;
    const engine::Size size = settings.size("contentSize");
    // A rectangle larger than the texture makes the repeat wrap show it again: a 256-wide size
    // over a 64-wide texture gives four copies.
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    if (engine::Texture2D* texture = sprite->getTexture())
        texture->setTexParameters({kGlLinear, kGlLinear, kGlRepeat, kGlRepeat});
}

void applyFlipsAndColour(engine::Sprite* sprite, const SceneSettings& settings) {
    sprite->setFlipX(settings.boolean("IsFlipX"));
    sprite->setFlipY(settings.boolean("IsFlipY"));
    // An absent key reads as 0, fully transparent; 300 wraps to 44.
    sprite->setOpacity(static_cast<uint8_t>(settings.integer("Opacity") & 0xFF));
    sprite->setColor(settings.colour("Color"));
}

void applyAntiAlias(engine::Sprite* sprite, const SceneSettings& settings) {
    if (!settings.boolean("SetAntiAliasTexParameters")) return;
    if (engine::Texture2D* texture = sprite->getTexture()) texture->setAntiAliasTexParameters();
}

} // namespace sprite_look
