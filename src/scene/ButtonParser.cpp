/*
 * Makes an autoreleased button by passing it through the sprite look helpers and then the shared
 * node settings, with touch feedback last.
 */
#include "src/scene/ButtonParser.h"

engine::Node* ButtonParser::initNode(XmlNode* element, engine::Node* parent, ZRNLevelLoader* loader,
                                     const SceneSettings& settings) {
    auto* button = new lua_Button(lua_Button::kScriptCoolTime);
    button->autorelease();
    sprite_look::applyImage(button, loader, settings);
    sprite_look::applyTile(button, settings);
    sprite_look::applyFlipsAndColour(button, settings);
    initNormalNodeSetting(button, element, parent, loader, settings);
    button->setIsGlowTouchBegin(settings.boolean("IsGlowTouchBegin"));
    button->setScaleTouchBegin(settings.number("fScaleTouchBegin"));
    // Read back from the button, so it must follow the common settings that may change the scale.
    button->setScaleOrg(engine::Point(button->getScaleX(), button->getScaleY()));
    button->setGray(settings.boolean("bSetGray"));
    return button;
}
