/*
 * Helpers that put an already made weapon into the battle, aim its throw and schedule a follow-up.
 * Each tolerates null as its first argument: launchWeapon returns false, throwWeaponAt asserts and
 * then returns false, and runAfter drops its callback.
 */
#include "src/battle/skills/TroopWeapons.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <string>
#include <utility>

bool launchWeapon(lua_CRVSpriteAI* weapon, lua_CRVSpriteAI* host, bool rebelAsHost) {
    if (!weapon) return false;
    weapon->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(weapon);
    // The flag is only raised here: a host that is not rebel, or null, leaves the weapon's own
    // flag as it was.
    if (rebelAsHost && host && host->getRebel()) weapon->setRebel(true);
    return true;
}

bool throwWeaponAt(lua_CRVSpriteAI* weapon, const engine::Point& point, const char* caller) {
    // The cast also yields null for a weapon with no fight module, so that case shares the failure
    // path below.
    auto* thrown = weapon ? dynamic_cast<CRVSpriteFightThrow*>(weapon->getFightModule()) : nullptr;
    if (!thrown) {
        const std::string message = std::string(caller) + " ! the weapon is not thrown";
        ENGINE_ASSERT(false, message.c_str());
        return false;
    }
    thrown->setTargetPosition(point);
    return true;
}

void runAfter(engine::Node* node, float delay, std::function<void()> callback) {
    if (!node) return;
    engine::Action* action = engine::Sequence::create(
        {engine::DelayTime::create(delay), engine::CallFunc::create(std::move(callback))});
    action->setTag(kTroopActionTag);
    node->runAction(action);
}
