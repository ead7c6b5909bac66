// The talents that act as units die or are born: the blast of a unit the
// target killed, and the fire of the target's archers' arrows.
#include "src/battle/skills/CRVPluginHeavy.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Compared with getType() to let only weapon units through to the fire handlers.
constexpr int kTypeWeapon = 4;
const char* const kFireBone = "Fire";

} // namespace

void CRVPluginHeavy::bombWhenTargetDead(bool on) {
    switchTalent(on, {{notification::RoleDead, callfuncO_selector(CRVPluginHeavy::onBombWhenTargetDead)}});
}

void CRVPluginHeavy::enchantFire(bool on) {
    switchTalent(on, {{notification::AddToMap, callfuncO_selector(CRVPluginHeavy::onEnchantFireGo)},
                      {notification::WeaponDeath, callfuncO_selector(CRVPluginHeavy::onEnchantFireEnd)}});
}

void CRVPluginHeavy::onBombWhenTargetDead(engine::Object* object) {
    auto* dead = dynamic_cast<lua_CRVSpriteRole*>(object);
    // Any death is posted here, so the murderer is compared with the target to pick out its own
    // kills.
    if (dead && getTarget() && dead->getMurderer() == getTarget()) bomb(dead);
}

void CRVPluginHeavy::bomb(lua_CRVSpriteAI* dead) {
    lua_CRVSpriteAI* target = getTarget();
    // The dead unit is held because adding the effect plugin may run code that lets go of it, and
    // its position is still needed below.
    engine::RefPtr<lua_CRVSpriteAI> keep(dead);
    dead->addPlugin(dead, nullptr, dead, itemString("sBombEffect"));
    CRVQueryMap* queries = CRVQueryMap::current();
    const QueryFactor* eye = target->GetEyeInfo();
    if (!queries || !eye) return;
    // Half the side of the blast square in pixels. An fBombArea of 3 on tiles 64 wide gives 96, a
    // square of 192 by 192. The tile width serves both axes.
    const float h = itemFloat("fBombArea") * 0.5f * mapTileSize().width;
    const engine::Point centre = dead->getCollisionPos(0, engine::Point(0.5f, 0.5f), true);
    // The target's eye filter is copied, so loosening it here does not change how the target
    // itself sees. The copy drops the location mask and the excluded unit, and takes more than the
    // first match.
    QueryFactor filter = *eye;
    filter.locationMask = 0;
    filter.firstOnly = false;
    filter.excluded = nullptr;
    engine::RefPtr<CRVSpriteTargetList> list(CRVSpriteTargetManager::share()->get());
    queries->querySpriteByPixel(engine::Point(centre.x - h, centre.y - h),
                                engine::Point(centre.x + h, centre.y + h), list.get(), filter);
    // Taken out of the list with their ids before any hit lands, since a hit may remove units or
    // change what the objects stand for.
    std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> units;
    for (unsigned i = 0; i < list->count(); ++i)
        if (lua_CRVSpriteAI* unit = list->get(i)) units.emplace_back(unit, unit->getUnitID());
    if (units.empty()) return;
    // One roll serves the whole blast, so each unit hit gets the same harm. It is drawn after the
    // empty check, so a blast that finds nobody uses up no random number here.
    const float r = static_cast<float>(BF_rand());
    const int fireHarm = itemInt("nFireHarm");
    const float roll = target->getMinAp() + r / 32767.0f * (target->getMaxAp() - target->getMinAp());
    // The roll counts as at least 1 before the rate, and the fire harm is added unscaled. A roll
    // of 100 with a rate of 0.5 and a fire harm of 20 gives 70.
    const int harm = static_cast<int>(std::max(1.0f, roll) * itemFloat("fBombHarmRate") + fireHarm);
    for (auto& [unit, id] : units) {
        // An earlier hit of this loop may have killed this unit or given the object a new id.
        if (unit->getUnitID() != id || unit->getHP() <= 0) continue;
        // Resistance lowers the burning but leaves at least 1: a fire harm of 20 against a
        // resistance of 30 still adds 1.
        unit->setIgniting(unit->getIgniting() + std::max(fireHarm - unit->getFireResistence(), 1));
        CRVSpriteFightParam hit;
        // Keeps the blast from counting as an attack, so talents that go through damageHit do not
        // act on it.
        hit.m_bAttackDamage = 0;
        hit.m_nFixedAddition = harm;
        unit->acceptFight(&hit);
    }
}

void CRVPluginHeavy::onEnchantFireGo(engine::Object* object) {
    auto* weapon = dynamic_cast<lua_CRVSpriteAI*>(object);
    if (!weapon || !getTarget() || weapon->getType() != kTypeWeapon || !isAllied(weapon)) return;
    lua_CRVSpriteAI* host = weapon->getHost();
    // The weapon has no army type of interest itself. Its host decides whether the talent applies,
    // and a weapon without a host is passed over.
    if (!host || host->getArmyBaseType() != itemInt("nArmyType")) return;
    weapon->setFireAp(weapon->getFireAp() + itemInt("nFireAp"));
    weapon->changeArmtureDisplay(kFireBone, "Archer_WeaponFire", 0);
}

void CRVPluginHeavy::onEnchantFireEnd(engine::Object* object) {
    auto* weapon = dynamic_cast<lua_CRVSpriteAI*>(object);
    // The same tests as in onEnchantFireGo, so the texture is put back only on weapons of the kind
    // that were given the fire.
    if (!weapon || !getTarget() || weapon->getType() != kTypeWeapon || !isAllied(weapon)) return;
    lua_CRVSpriteAI* host = weapon->getHost();
    if (!host || host->getArmyBaseType() != itemInt("nArmyType")) return;
    weapon->changeTextureDisplay(kFireBone, "Archer_res-44", 0);
}

void CRVPluginHeavy::drainWhenTargetDead(bool on) {
    switchTalent(on, {{notification::RoleDead, callfuncO_selector(CRVPluginHeavy::onDrainWhenTargetDead)}});
}

void CRVPluginHeavy::onDrainWhenTargetDead(engine::Object* object) {
    auto* dead = dynamic_cast<lua_CRVSpriteAI*>(object);
    if (!dead || dead->getType() != 1 || !getTarget()) return;
    const int kinds = itemInt("nDeadTargetType");
    // Bit 1 accepts allied dead and bit 2 the others, so a value of 3 accepts both and 0 accepts
    // none.
    if (kinds & (isAllied(dead) ? 1 : 2)) drain(dead);
}

void CRVPluginHeavy::drain(lua_CRVSpriteAI* dead) {
    lua_CRVSpriteAI* target = getTarget();
    // The caller has checked the target, which is used here without a test of its own.
    lua_CRVSpriteAI* weapon = CRVSpriteCatch::share()->getWeapon("WeaponEnergy", target->getLevel(), true);
    if (!weapon) {
        ENGINE_ASSERT(false, "WeaponEnergy is missing");
        return;
    }
    weapon->changeParticleDisplay("Effect", itemString("sParticle"), 0);
    weapon->setPosition(dead->getCollisionPos(0, engine::Point(0.5f, 0.5f), true));
    // A random turn between -360 and 360 degrees: a BF_rand of 0 gives -360 and 32767 gives 360.
    weapon->setRotation((2.0f * BF_rand() / 32767.0f - 1) * 360);
    // A rebel target hands on its side with the sign turned: an offensive of 1 becomes -1. The
    // weapon's own rebel flag is set only after it has been added to the map.
    weapon->setOffensive(target->getRebel() ? -target->getOffensive() : target->getOffensive());
    const engine::Point point = target->getPlugInPosition(2, 1);
    weapon->setMoveDestn(target, &point, nullptr, 0);
    if (auto* energy = dynamic_cast<CRVSpriteWeapon*>(weapon)) energy->setHost(target);
    const CRVDataSprite* base = target->getInitialRecord();
    // An NPC of type 5 counts as a hero here, as it does in onStealFuryAtBeAttacked.
    const bool heroDeath = dead->isHero() || dead->getNpcType() == 5;
    const float share = itemFloat(heroDeath ? "fCureBySelfForHero" : "fCureBySelf");
    // The share is taken from the HP of the initial record, so wounds do not shrink the heal: 1000
    // HP with a share of 0.25 gives 250 even at 300 HP left. Without a record the current HP is
    // used.
    const int amount = static_cast<int>((base ? base->getHP() : target->getHP()) * share);
    // Equal bounds leave no spread, so an attack roll between them gives exactly the amount.
    weapon->setMinAp(amount);
    weapon->setMaxAp(amount);
    weapon->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(weapon);
    if (target->getRebel()) weapon->setRebel(true);
}
