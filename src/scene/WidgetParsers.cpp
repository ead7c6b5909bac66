/*
 * Turns the settings of one scene element into one widget: an edit box, slider, gradient, rounded
 * rectangle, sprite batch or particle system. Each initNode makes an autoreleased widget, applies
 * its own keys and calls initNormalNodeSetting for the common ones. Where that call stands
 * differs, because some steps read back what it has set. Absent keys read as empty text or 0, so
 * few of them are checked.
 */
#include "src/scene/WidgetParsers.h"

#include "src/scene/SceneAssert.h"
#include "src/scene/SceneFileLimits.h"
#include "src/scene/ZRNLevelLoader.h"

#include "engine/base/Log.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/ui/NineSliceSprite.h"
#include "src/ui/lua_ControlSlider.h"
#include "src/ui/lua_EditBox.h"
#include "src/ui/lua_LayerColorRoundRect.h"
#include "src/ui/lua_LayerGradientEx.h"
#include "src/ui/lua_ParticleSystemQuad.h"
#include "src/ui/lua_Scale9Sprite.h"
#include "src/ui/lua_SpriteBatchNode.h"

#include <algorithm>
#include <cstdio>

namespace {

// A nine-slice sprite of a frame looked up with the placeholder.
engine::NineSliceSprite* nineSliceOf(const std::string& frameName) {
    // The sprite comes back even when no frame is found, then without initWithSpriteFrame, so
    // callers need no null check.
    auto* sprite = new engine::NineSliceSprite();
    sprite->autorelease();
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName, true))
        sprite->initWithSpriteFrame(frame);
    return sprite;
}

// Keeps a number from the file within the enum's range before the cast: -3 gives 0, and anything
// above last gives last.
template <class Enum> Enum clampedEnum(int value, Enum last) {
    return static_cast<Enum>(std::clamp(value, 0, static_cast<int>(last)));
}

} // namespace

engine::Node* EditBoxParse::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                     const SceneSettings& settings) {
    // The check comes before anything is allocated, so a refused element leaves no half-made box
    // behind.
    if (!settings.hasText("spriteFrameName")) {
        SCENE_PARSER_ASSERT(false, "spriteFrameName == NULL");
        return nullptr;
    }
    auto* background = new lua_Scale9Sprite();
    background->autorelease();
    background->initWithSpriteFrameName(settings.text("spriteFrameName"));
    auto* box = new lua_EditBox();
    box->autorelease();
    box->initWithSizeAndBackgroundSprite(settings.size("contentSize"), background);
    box->setFont(textKey(settings, "FontName"), static_cast<float>(settings.integer("FontSize")));
    box->setFontColor(settings.colour("Color"));
    const std::string placeHolder = textKey(settings, "PlaceHolder");
    if (!placeHolder.empty()) box->setPlaceHolder(placeHolder);
    box->setPlaceholderFont(textKey(settings, "PlaceholderFontName"),
                            static_cast<float>(settings.integer("MaxLength")));
    box->setMaxLength(settings.integer("MaxLength"));
    box->setInputFlag(
        clampedEnum(settings.integer("InputFlag"), engine::EditBox::kInputFlagInitialCapsAllCharacters));
    box->setInputMode(clampedEnum(settings.integer("InputMode"), engine::EditBox::kInputModeSingleLine));
    initNormalNodeSetting(box, element, parent, loader, settings);
    return box;
}

engine::Node* ControlSliderParse::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                           const SceneSettings& settings) {
    auto* slider = new lua_ControlSlider();
    slider->autorelease();
    // The common settings come first here, since the slider's content size is read back just below
    // for the background and the progress bar. The thumb is given no preferred size.
    initNormalNodeSetting(slider, element, parent, loader, settings);
    const engine::Size size = slider->getContentSize();
    engine::NineSliceSprite* background = nineSliceOf(settings.text("spriteFrameName"));
    engine::NineSliceSprite* progress = nineSliceOf(settings.text("progressSpriteFrameName"));
    engine::NineSliceSprite* thumb = nineSliceOf(settings.text("thumbSpriteFrameName"));
    background->setPreferredSize(size);
    progress->setPreferredSize(size);
    slider->initWithScale9Sprites(background, progress, thumb);
    // The limits go in before the value, so the value is set against the range of the file and not
    // the slider's default one.
    slider->setMinimumValue(static_cast<float>(settings.integer("MinimumValue")));
    slider->setMaximumValue(static_cast<float>(settings.integer("MaximumValue")));
    slider->setValue(static_cast<float>(settings.integer("Value")));
    return slider;
}

engine::Node* LayerGradientExParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                              const SceneSettings& settings) {
    auto* layer = new lua_LayerGradientEx(settings.colour("Color3BStart", "OpacityStart"),
                                          settings.colour("Color3BEnd", "OpacityEnd"), true);
    layer->autorelease();
    const int count = settings.integer("AddColorPointCount");
    layer->setContentSize(settings.size("contentSize"), true);
    if (count > scene_limits::kMaxGradientPoints)
        engine::log("scene gradient %s: %d colour points refused beyond %d", layer->getGUID().c_str(), count,
                    scene_limits::kMaxGradientPoints);
    // Points are numbered from 1, so the first reads "Color3B_1", "Opacity_1" and "fZonePos_1". An
    // absent or negative count adds none, and a count above the limit adds only the first
    // kMaxGradientPoints. A gap in the numbering still adds a point, black with alpha 0 at
    // position 0.
    for (int i = 1; i <= std::min(count, scene_limits::kMaxGradientPoints); ++i) {
        char colourKey[32];
        char opacityKey[32];
        char positionKey[32];
        std::snprintf(colourKey, sizeof colourKey, "Color3B_%d", i);
        std::snprintf(opacityKey, sizeof opacityKey, "Opacity_%d", i);
        std::snprintf(positionKey, sizeof positionKey, "fZonePos_%d", i);
        layer->addColorPoint(settings.colour(colourKey, opacityKey), settings.number(positionKey));
    }
    initNormalNodeSetting(layer, element, parent, loader, settings);
    return layer;
}

engine::Node* LayerColorRoundRectParser::initNode(XmlNode* element, engine::Node* parent,
                                                  ZRNLevelLoader* loader, const SceneSettings& settings) {
    auto* layer = new lua_LayerColorRoundRect();
    layer->autorelease();
    layer->setCropDraw(settings.boolean("IsCrop"));
    // The call with index -1 goes before the four single corners, so a corner's own radius is the
    // last one set for it; an absent corner key passes 0.
    layer->setRoundRadius(settings.integer("RoundRadius"), -1);
    layer->setRoundRadius(settings.integer("UpLeft"), 1);
    layer->setRoundRadius(settings.integer("UpRight"), 0);
    layer->setRoundRadius(settings.integer("DwnLeft"), 2);
    layer->setRoundRadius(settings.integer("DwnRight"), 3);
    const engine::Size size = layer->getContentSize();
    layer->initWithColor(settings.colour("Color", "Opacity"), size.width, size.height);
    initNormalNodeSetting(layer, element, parent, loader, settings);
    layer->showBorder(settings.colour("FrameColor", "FrameEdgeOpacity"),
                      settings.integer("FrameEdgeThicknessValue"), settings.integer("FrameEdgeZOrder"));
    layer->clipBorder(settings.integer("ClipBorder"));
    return layer;
}

engine::Node* SpriteBatchNodeParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                              const SceneSettings& settings) {
    auto* batch = new lua_SpriteBatchNode();
    batch->autorelease();
    // The name goes to the batch without resourceFile, so it must already be a path the engine can
    // open; kCapacity is the initial room for sprites.
    batch->initWithFile(settings.text("PlistPicFileName"), kCapacity);
    initNormalNodeSetting(batch, element, parent, loader, settings);
    return batch;
}

engine::Node* ParticleSystemQuadParser::initNode(XmlNode* element, engine::Node* parent,
                                                 ZRNLevelLoader* loader, const SceneSettings& settings) {
    auto* particles = new lua_ParticleSystemQuad();
    particles->autorelease();
    const std::string file = resourceFile(loader, settings.text("strPlist"));
    // An empty path skips the load, and the node is still made and placed.
    if (!file.empty()) particles->initWithFile(file);
    initNormalNodeSetting(particles, element, parent, loader, settings);
    particles->setPositionType(
        clampedEnum(settings.integer("PositionType"), engine::ParticlePositionType::Grouped));
    // Moves the node by its anchor: at (100,50) with an anchor of (10,5) points it ends at
    // (110,55). The position comes from the common settings, so this must stay after them.
    const engine::Point& anchor = particles->getAnchorPointInPoints();
    const engine::Point& position = particles->getPosition();
    particles->setPosition(engine::Point(position.x + anchor.x, position.y + anchor.y));
    // An absent key leaves the system running; a present one stops it unless it reads "True" or
    // "true", so "1" stops it as well.
    if (settings.has("IsActive") && !settings.boolean("IsActive")) particles->stopSystem();
    return particles;
}
