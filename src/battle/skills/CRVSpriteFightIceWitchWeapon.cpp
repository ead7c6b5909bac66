/*
 * Lets the struck target take its full hit first, then searches the area around the weapon and
 * sends reduced hits straight to the units found. The reduction works by changing the shared
 * damage bonus for the length of the loop, so it must be restored before leaving.
 */
#include "src/battle/skills/CRVSpriteFightIceWitchWeapon.h"

#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightIceWitchWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    checkSplashDamage(target, param);
}

// Every other unit around the weapon takes a hit of its own at the splash
// bonus.
void CRVSpriteFightIceWitchWeapon::checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam&) {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    const QueryFactor* eye = getQueryFactor();
    CRVQueryMap* query = CRVQueryMap::current();
    if (!unit || !item || !eye || !query) return;
    engine::Point lower;
    engine::Point upper;
    unit->getAreaFromCollision(lower, upper, item->getPoint("ptSplashRadius", 1, engine::Point()), 0.5f,
                               false);
    QueryFactor filter = *eye;
    filter.firstOnly = false;
    // The struck target has had its hit already and must not be splashed too.
    filter.excluded = target;
    engine::RefPtr<CRVSpriteTargetList> around(CRVSpriteTargetManager::share()->get());
    query->querySpriteByPixel(lower, upper, around.get(), filter);
    const float bonus = m_fDamageBonus;
    // A bonus of 2 with a splash factor of 0.5 stands at 1 during the loop; a missing key leaves
    // it unchanged.
    m_fDamageBonus *= item->getFloat("fSplashDamageBonus", 1, 1);
    for (unsigned i = 0; i < around->count(); ++i) {
        lua_CRVSpriteAI* other = around->get(i);
        if (ignoreTarget(other, true)) continue;
        engine::RefPtr<lua_CRVSpriteAI> keep(other);
        CRVSpriteFightParam splash;
        fillFightParam(other, splash);
        // Goes to acceptFight directly, not through targetAcceptFight, which would start another
        // splash from each splashed unit.
        other->acceptFight(&splash);
    }
    m_fDamageBonus = bonus;
}
