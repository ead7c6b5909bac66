/*
 * Adds a throw-back with a chained stun after the base hit, keeping the target referenced
 * throughout.
 */
#include "src/battle/heroes/CRVSpriteWakeRedvallin.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

void CRVSpriteWakeRedvallin::attackTargetDefault(lua_CRVSpriteAI* target) {
    if (!target) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    CRVSpriteFightAI::attackTargetDefault(target);
    lua_CRVSpriteAI* unit = host();
    // The repel request chains a copy of the coma when it ends.
    CRVStatusParam coma;
    coma.kind = kStatusComa;
    coma.host = unit;
    // A draw of 7 gives 7 % 5 + 1 = 3 s.
    coma.time = comaTime(BF_rand());
    CRVStatusParam repel;
    repel.kind = kStatusRepel;
    repel.host = unit;
    repel.next = &coma;
    target->setStatus(kStatusRepel, &repel);
}
