/*
 * Shows a picture that pops up over a unit and removes itself after one second. The sprite is
 * added to the map, not to the unit, so it stays where it rose when the unit moves on. Three
 * actions run together on it: a fade that ends in removal, a growth and an upward drift.
 */
#include "src/battle/units/CRVUnitRiseLabels.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBack.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Assert.h"
#include "engine/sprite/Sprite.h"

void riseCharacter(lua_CRVSpriteAI* unit, const std::string& picture, float heightFactor, bool fromFile,
                   float scale) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !map) return;
    engine::Sprite* sprite =
        fromFile ? engine::Sprite::create(picture) : engine::Sprite::createWithSpriteFrameName(picture);
    // This return comes before the random draw, so a missing picture does not advance the battle
    // generator.
    if (!sprite) {
        ENGINE_ASSERT(false, "riseCharacter ! the pic is missing");
        return;
    }
    const engine::Point unitOnMap =
        unit->getParent()
            ? map->convertToNodeSpace(unit->getParent()->convertToWorldSpace(unit->getPosition()))
            : unit->getPosition();
    engine::Point at = unit->getPlugInPositionInNode(1, map);
    // Only the height above the unit's own position is scaled: unit at y 100, plug-in at y 180 and
    // a factor of 0.5 give 140, and a factor of 1 keeps the plug-in's height.
    at.y = unitOnMap.y + (at.y - unitOnMap.y) * heightFactor;
    sprite->setPosition(at);
    map->addChild(sprite, unit->getZOrder() + 2);
    sprite->setOpacity(0);
    const int j = BF_rand() % 8;
    // A j of 0 gives -0.1, 5 gives 0 and 7 gives 0.04. The same h is added to the first and the
    // final scale, so with j 5 and scale 1 the sprite grows from 0.2 to 1.
    const float h = j * 0.02f - 0.1f;
    sprite->setScale(h + scale * 0.2f);
    // The steps add up to 0.15 + 0.65 + 0.2 = 1 second, the length of the drift, so removal does
    // not cut the movement short.
    engine::FiniteTimeAction* fade =
        engine::Sequence::create({engine::FadeIn::create(0.15f), engine::DelayTime::create(0.65f),
                                  engine::FadeOut::create(0.2f), engine::RemoveSelf::create(true)});
    engine::FiniteTimeAction* grow = engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, scale + h));
    engine::FiniteTimeAction* drift = engine::EaseInOut::create(
        engine::MoveBy::create(1.0f, engine::Point(0, 0.4f * map->getTileSize().height)), 0.8f);
    sprite->runAction(engine::Spawn::create({fade, grow, drift}));
}
