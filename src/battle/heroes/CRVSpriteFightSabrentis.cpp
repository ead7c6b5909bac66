/*
 * Replaces the ordinary hit of an attack's last section with a series of screen shakes that carry
 * the hits. onRealFight() hands ShakeSequence a callback, the host's action runs it once per
 * shake, and shakeing() first advances the countdown and then hits a bone's rectangle on the
 * battle map. Sabrentis hits a new bone at every shake, Hollistane a single bone at the last one.
 * If the shakes can't start, both fall back to the heavy attack's own hit.
 */
#include "src/battle/heroes/CRVSpriteFightSabrentis.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cstdio>

namespace {

// The units the host's eye lets through in the rectangle of the battle
// map, hit by the attack; an empty rectangle hits nothing.
void hitRect(CRVSpriteFight& fight, const engine::Rect& rect) {
    lua_CRVSpriteAI* unit = fight.host();
    CRVQueryMap* query = CRVQueryMap::current();
    // Without a host there is no filter, and the check below then ends the call before anything is
    // queried.
    const QueryFactor* filter = unit ? unit->GetEyeInfo() : nullptr;
    if (!query || !filter || rect.size.width <= 0 || rect.size.height <= 0) return;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    if (!list) return;
    // Holds the list while the hits are dealt, since they may set off code that lets go of it.
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    // The query takes two corners, not a size: an origin of (100, 50) with a size of 80 by 40
    // gives the upper corner (180, 90).
    const engine::Point upper(rect.origin.x + rect.size.width, rect.origin.y + rect.size.height);
    query->querySpriteByPixel(rect.origin, upper, list, *filter);
    fight.fightAttackList(list);
}

// The bone's rectangle in the battle map's space.
engine::Rect boneRectInMap(lua_CRVSpriteAI* unit, const std::string& bone) {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return unit && map ? unit->getBoneRectInNode(bone, map) : engine::Rect();
}

} // namespace

// --- the shakes ---

void ShakeSequence::read(CRVSpriteConfigItem* item) {
    if (!item) return;
    // Capped from above alone: 100 becomes 64, while 0 or a negative count is kept and makes
    // start() answer false.
    m_nCount = std::min(item->getInt("nShakeCount", 1, 3), kMaxShakes);
    m_fIntervalSetting = item->getFloat("fShakeInterval", 1, 0.0f);
}

// A host that does not animate (rate 0) waits the interval unscaled.
bool ShakeSequence::start(lua_CRVSpriteAI* host, std::function<void()> shake) {
    if (!host || m_nCount < 1) return false;
    // Set before the action runs, as every shake counts down from it.
    m_nRemaining = m_nCount;
    const float rate = host->getAnimationRate();
    // A setting of 0.2 s at rate 2 gives 0.1 s. The rate is read once, so a later change does not
    // alter shakes already running.
    m_fInterval = rate > 0 ? m_fIntervalSetting / rate : m_fIntervalSetting;
    // The call stands before the delay, so the first shake does not wait: three shakes 0.1 s apart
    // come at 0, 0.1 and 0.2 s.
    host->runAction(
        engine::Repeat::create(engine::Sequence::create({engine::CallFunc::create(std::move(shake)),
                                                         engine::DelayTime::create(m_fInterval)}),
                               static_cast<unsigned>(m_nCount)));
    return true;
}

bool ShakeSequence::shakeScreen() {
    // With three shakes the countdown goes 2, 1, 0 and the third is the last. It stops at 0, so a
    // further call would again answer true.
    if (m_nRemaining > 0) --m_nRemaining;
    const bool last = m_nRemaining == 0;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share())
        map->runShaky2D(last ? m_fInterval * kLastShakeFactor : m_fInterval, kStrength, kStrength);
    return last;
}

// --- Sabrentis ---

void CRVSpriteFightSabrentis::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_shakes.read(item);
}

// The last section shares its damage bonus out among the shakes; without
// shakes it is an ordinary hit.
void CRVSpriteFightSabrentis::onRealFight() {
    engine::WeakRef<CRVSpriteFightSabrentis> self(this);
    // The order of the conditions matters: start() has side effects and must be reached in the
    // last section only. The callback holds the module weakly because the action lives on the
    // host.
    if (m_nSectionsLeft != 1 || !m_shakes.start(host(), [self] {
            if (auto* fight = self.get()) fight->shakeing();
        })) {
        CRVSpriteFightHeavy::onRealFight();
        return;
    }
    // A bonus of 3 over three shakes leaves 1 for each. The count can't be 0 here, since start()
    // has then answered false.
    m_fDamageBonus /= static_cast<float>(m_shakes.getCount());
}

void CRVSpriteFightSabrentis::shakeing() {
    // The countdown must move first, because the bone's name is taken from it: after the first of
    // three shakes it is 3 - 2 = 1, "Area_1". The other way round the hits would begin at
    // "Area_0".
    m_shakes.shakeScreen();
    shakeAttackArea();
}

// The areas are numbered from 1 in the order of the shakes, whatever their
// count.
std::string CRVSpriteFightSabrentis::getAreaBone() const {
    char name[32];
    std::snprintf(name, sizeof name, "Area_%d", m_shakes.getShakeNumber());
    return name;
}

void CRVSpriteFightSabrentis::shakeAttackArea() {
    // Without a battle map the shake deals no hit. A missing host gives an empty rectangle, which
    // hitRect() ignores.
    if (!heroHasBattleMap(VEK2_HERO_SITE)) return;
    hitRect(*this, boneRectInMap(host(), getAreaBone()));
}

// --- Hollistane ---

void CRVSpriteFightHollistane::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_shakes.read(item);
}

void CRVSpriteFightHollistane::onRealFight() {
    engine::WeakRef<CRVSpriteFightHollistane> self(this);
    // Unlike Sabrentis the damage bonus is not divided, as one hit alone comes out of the whole
    // series.
    if (m_nSectionsLeft != 1 || !m_shakes.start(host(), [self] {
            if (auto* fight = self.get()) fight->shakeing();
        }))
        CRVSpriteFightHeavy::onRealFight();
}

void CRVSpriteFightHollistane::shakeing() {
    // The earlier shakes move just the screen; with a count of 1 the first shake is already the
    // last and hits.
    if (m_shakes.shakeScreen()) shakeAttackArea();
}

void CRVSpriteFightHollistane::shakeAttackArea() {
    if (!heroHasBattleMap(VEK2_HERO_SITE)) return;
    hitRect(*this, boneRectInMap(host(), "Area"));
}
