// The unit's floating numbers and pictures.
#include "engine/actions/Actions.h"
#include "engine/base/Assert.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "src/battle/field/CRVBattleArmyServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

using engine::Point;

namespace {

// The label types of the battle's rising-number controls.
enum LabelType { kDamageSide1 = 0, kDamage = 1, kCritical = 2, kCure = 3, kBonus = 4 };
// Their motions: damage numbers jump (a critical one a level higher), cures
// and bonus numbers wave.
enum Motion { kJump = 0, kWave = 2 };

engine::Sprite* pictureSprite(const std::string& picture, bool fromFile) {
    // A file is loaded directly, while a frame must already be in the frame cache. A frame that is
    // not there gives null, which the caller has to handle.
    if (fromFile) return engine::Sprite::create(picture);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(picture);
    return frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

} // namespace

void lua_CRVSpriteAI::riseBloodLabel(int value, const CRVSpriteFightParam* hit) {
    // The sign picks the label: above zero is a cure, below zero is damage, and zero shows
    // nothing.
    if (value == 0) return;
    const float scale = hit ? hit->m_fLabelScale : 1.0f;
    // A negative label scale in the hit switches the number off.
    if (scale < 0) return;
    CRVBattleArmyServices::RiseNumber number;
    number.number = value;
    // Ratio (0.5, 1) is the middle of the upper edge of the unit's first collision box.
    number.mapPoint = getCollisionPos(0, Point(0.5f, 1), false);
    number.direction = getOffensive();
    number.scale = scale;
    if (value > 0) {
        number.type = kCure;
        number.motion = kWave;
        number.decoration = "DecorateCure.png";
        number.decorationSide = Point(-1, 0);
        number.decorationScale = 0.35f;
    } else if (hit && hit->m_bSpecialBonus) {
        number.type = kBonus;
        number.motion = kWave;
        number.decoration = "DecorateBonus.png";
        number.decorationSide = Point(1, 0);
        number.decorationScale = 1;
    } else if (hit && hit->m_bCritical) {
        number.type = kCritical;
        number.motion = kJump;
        number.level = 1;
        number.decoration = "DecorateDanger.png";
        number.decorationSide = Point(1, 0);
        number.decorationScale = 0.35f;
    } else {
        // Plain damage differs by side only in its type. Motion, level and decoration keep the
        // defaults of RiseNumber.
        number.type = getOffensive() == 1 ? kDamageSide1 : kDamage;
    }
    CRVBattleArmyServices::shared()->riseNumber(number);
}

void lua_CRVSpriteAI::riseCharacter(const std::string& picture, float heightFactor, bool fromFile,
                                    float scale) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!map) return;
    engine::Sprite* sprite = pictureSprite(picture, fromFile);
    ENGINE_ASSERT(sprite != nullptr, ("riseCharacter ! the pic is missing " + picture).c_str());
    // Where assertions are compiled out, a missing picture ends the call here.
    if (!sprite) return;
    // The sprite becomes a child of the map, so both points used for placing it must be in map
    // space.
    const Point own = getParent() ? map->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition()))
                                  : getPosition();
    const Point plugIn = getPlugInPositionInNode(1, map);
    // The height runs from the unit's own position at factor 0 to plug-in point 1 at factor 1.
    // With y at 100 and 180, a factor of 0.5 gives 140.
    sprite->setPosition(plugIn.x, own.y + (plugIn.y - own.y) * heightFactor);
    map->addChild(sprite, getZOrder() + 2);
    sprite->setOpacity(0);
    const int j = BF_rand() % 8;
    // A random size offset from -0.1 to 0.04, in steps of 0.02, makes pictures raised together
    // differ. With scale 1 and j at 0, the sprite starts at 0.1 and grows to 0.9.
    const float h = static_cast<float>(j) * 0.02f - 0.1f;
    sprite->setScale(h + scale * 0.2f);
    const float rise = 0.4f * map->getTileSize().height;
    // The fades and the wait add up to 1.0 second, the same as the lift below, so RemoveSelf takes
    // the sprite off the map just as its rise ends.
    auto* fades = engine::Sequence::create({engine::FadeIn::create(0.15f), engine::DelayTime::create(0.65f),
                                            engine::FadeOut::create(0.2f), engine::RemoveSelf::create()});
    auto* grow = engine::EaseBackOut::create(engine::ScaleTo::create(0.2f, scale + h));
    auto* lift = engine::EaseInOut::create(engine::MoveBy::create(1.0f, Point(0, rise)), 0.8f);
    sprite->runAction(engine::Spawn::create({fades, grow, lift}));
}
