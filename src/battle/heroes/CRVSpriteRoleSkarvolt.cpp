/*
 * Gives a healer a normal attack that either strikes or cures, and a wake that throws a bullet
 * unit along a curve. The cure reuses the ordinary hit path with a negative damage bonus and goes
 * to the ally with the lowest HP ratio. A section counter, kept between calls of onRealFight,
 * holds it to one cure per attack. The wake fills the hit record at the throw and hands it to the
 * bullet, which stays inactive until its flight is over.
 */
#include "src/battle/heroes/CRVSpriteRoleSkarvolt.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Bone.h"

using engine::Point;

// --- the unit ---

engine::Object* CRVSpriteRoleSkarvolt::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleSkarvolt>(zone);
}

bool CRVSpriteRoleSkarvolt::changeArmtureDisplay(const std::string& boneName, const std::string& armatureName,
                                                 int index) {
    if (boneName != "Weapon") return true;
    engine::Armature* weapon = getArmatureDisplay(boneName);
    engine::Bone* bone = weapon ? weapon->getBone(boneName) : nullptr;
    // Without a weapon armature or an inner bone of that name, no display is added.
    if (bone) {
        engine::DisplayData data;
        data.type = engine::DisplayType::Armature;
        data.name = armatureName;
        bone->getDisplayManager()->addDisplay(data, index);
    }
    return true;
}

// --- the normal attack ---

void CRVSpriteFightSkarvolt::reset() {
    CRVSpriteFightAI::reset();
    // An attack cut short after section 1 of 3 would leave the count at 1, and the next attack
    // would then skip its cure.
    m_nCureCount = 0;
}

// One cure per attack however many sections it has: at its first section.
void CRVSpriteFightSkarvolt::onRealFight() {
    playFightSound();
    if (m_nFightAction != kCureAction) {
        fightAttackHostKen();
        return;
    }
    // With three sections the count goes 1, 2, 3: the cure falls on the first and the third sets
    // it back to 0. A single section cures and wraps in one call.
    if (m_nCureCount++ == 0) fightCureUnit();
    if (m_nCureCount >= m_nSectionCount) m_nCureCount = 0;
}

void CRVSpriteFightSkarvolt::fightCureUnit() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Set before fillFightParam builds the record, which has to come out negative to heal.
    m_fDamageBonus = -1;
    const QueryFactor allies = heroAllyFilter(unit);
    CRVSpriteTargetList* list = heroQueryFullScreen(unit, &allies, VEK2_HERO_SITE);
    if (!list) return;
    lua_CRVSpriteAI* weakest = nullptr;
    for (unsigned i = 0; i < list->count(); ++i) {
        // The strict comparison keeps the earlier of two equal allies: ratios of 0.4, 0.7 and 0.4
        // pick the first.
        lua_CRVSpriteAI* candidate = list->get(i);
        if (candidate && (!weakest || candidate->getHP_Percent() < weakest->getHP_Percent()))
            weakest = candidate;
    }
    if (!weakest) return;
    // A negative hit heals: the record is a cure, not a damaging hit (which
    // would clamp it to 0 and deal at least 1).
    CRVSpriteFightParam cure;
    fillFightParam(weakest, cure);
    // Both flags are set after the fill, so that it cannot overwrite them.
    cure.m_bTreatment = 1;
    cure.m_bAttackDamage = 0;
    targetAcceptFight(weakest, cure);
    unit->addPlugins(unit->getConfigItem(), unit, nullptr, weakest, "lsCurePlugins");
    heroAddPlugin("Potion_TreatBuff", nullptr, nullptr, weakest, {.lifeTime = 2.0f, .scaleAgainst = weakest});
}

// --- the wake ---

void CRVSpriteFightSkarvoltWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightThreeStage::setConfig(item);
    m_fBulletSportTime = item ? item->getFloat("fBulletSportTime", 1, 0.0f) : 0.0f;
}

// The bullet leaves the host's plug-in point 1 small and inactive, swells
// to 1.2 while it curves up and back down in two Bezier halves, and is
// activated at the end of its flight.
lua_CRVSpriteAI* CRVSpriteFightSkarvoltWake::fightAttackThrownWeapon() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!unit || !map) return nullptr;
    checkCritical();
    CRVSpriteFightParam param;
    lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    fillFightParam(first, param);
    const engine::Size tile = map->getTileSize();
    const Point start = unit->getPlugInPositionInNode(1, map) + Point(0, 0.2f * tile.height);
    lua_CRVSpriteAI* bullet = createWeapon(start, param, "");
    if (!bullet) return nullptr;
    map->addToMap(bullet);
    bullet->setActive(false);
    bullet->setScale(0.1f);
    const bool rebel = unit->getRebel();
    if (rebel) bullet->setRebel(true);
    // A tile of 100 by 80 gives dx -200 and dy 160, or -160 for a rebel: the curve is mirrored
    // vertically while its horizontal part stays the same.
    const float dx = -2 * tile.width;
    const float dy = rebel ? -2 * tile.height : 2 * tile.height;
    const float t = m_fBulletSportTime;
    engine::BezierConfig rise{Point(0, dy / 4), Point(-dx / 2, 0), Point(-dx / 2, dy / 4)};
    engine::BezierConfig fall{Point(-dx / 3, -dy / 3), Point(dx / 2, 0), Point(dx / 2, 0)};
    // The callback owns a reference, so the bullet still exists when it is activated.
    engine::RefPtr<lua_CRVSpriteAI> keep(bullet);
    // The two halves of t / 2 run beside one scaling of t, so growth and flight end together and
    // activation follows both.
    bullet->runAction(engine::Sequence::create({
        engine::Spawn::create({engine::ScaleTo::create(t, 1.2f),
                               engine::Sequence::create({engine::BezierBy::create(t / 2, rise),
                                                         engine::BezierBy::create(t / 2, fall)})}),
        engine::CallFunc::create([keep] { keep->setActive(true); }),
    }));
    return bullet;
}
