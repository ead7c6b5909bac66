/*
 * Outside a wake this is the inherited melee attack with its own target sorting. In a wake the
 * strike first fixes one centre for the whole volley, then builds a sequence of throws and pauses
 * that runs on the attack itself, not on the host. Each throw computes its place from the stored
 * centre and its index, so the throwing order does not affect the pattern. A reset cancels throws
 * still to come.
 */
#include "src/battle/skills/CRVSpriteFightIceWitch.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/TroopWeapons.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <utility>
#include <vector>

using engine::Point;

namespace {

constexpr int kEnemiesMask = 2;
constexpr float kLeastPause = 0.06f;
constexpr float kPauseSpread = 0.04f;

bool anyAlive(const CRVSpriteTargetList* list) {
    // A null list counts as one without living units.
    for (unsigned i = 0; list && i < list->count(); ++i)
        if (lua_CRVSpriteAI* unit = list->get(i); unit && unit->getHP() > 0) return true;
    return false;
}

} // namespace

void CRVSpriteFightIceWitch::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_nWakeWeapons = item ? item->getInt("nAttackTargetLimitWake", 1, 0) : 0;
}

void CRVSpriteFightIceWitch::reset() {
    CRVSpriteFightHeavy::reset();
    // The search for real targets overwrites the sort mode, so the configured one is put back
    // here.
    if (CRVSpriteConfigItem* item = getConfigItem()) m_nSortMode = item->getInt("nSortTargets", 1, 1);
    stopActionByTag(kTroopActionTag);
}

void CRVSpriteFightIceWitch::checkRealTargetFromEye() {
    // Must be set before the inherited search, which passes the sort mode on.
    m_nSortMode = isWaking() ? 2 : 1;
    CRVSpriteFightHeavy::checkRealTargetFromEye();
}

void CRVSpriteFightIceWitch::onRealFight() {
    if (isWaking())
        wakeFight();
    else
        CRVSpriteFightHeavy::onRealFight();
}

void CRVSpriteFightIceWitch::checkWakeWeaponPos() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const float w = battleTileSize().width;
    engine::RefPtr<CRVSpriteTargetList> foes(getFullScreenByType(unit, kEnemiesMask));
    // A list holding nothing but dead units is treated like an empty one, and the centre then lies
    // ahead of her.
    Point c = anyAlive(foes.get()) ? getMidPosInTargetList(foes.get())
                                   : unit->getPosition() + Point(getDirectionPhasor() * 4 * w, 0);
    const float step = w / 10;
    const float lo = c.x - 2 * w;
    const float hi = c.x + 2 * w;
    // With 80-pixel tiles the step is 8 and the span 320, which gives 40 steps and 41 possible
    // places from -160 to +160. A tile width of 0 gives 0 steps, and the remainder by 1 below
    // stays valid.
    const int steps = step > 0 ? static_cast<int>((hi - lo) / step) : 0;
    m_wakeCentre = Point(lo + static_cast<float>(BF_rand() % (steps + 1)) * step, unit->getPositionY());
}

// The weapons in a random order, a short random pause after each.
void CRVSpriteFightIceWitch::wakeFight() {
    // Has to come before the throws, which read the centre when they run.
    checkWakeWeaponPos();
    std::vector<int> indexes;
    for (int i = 0; i < m_nWakeWeapons; ++i)
        indexes.push_back(i);
    std::vector<engine::FiniteTimeAction*> steps;
    CRVSpriteFightIceWitch* self = this; // the action keeps its target alive
    while (!indexes.empty()) {
        const size_t k = static_cast<size_t>(BF_rand()) % indexes.size();
        const int index = indexes[k];
        steps.push_back(engine::CallFunc::create([self, index] { self->thrownWakeWeapon(self, index); }));
        // A draw of 0 gives a pause of 0.06 and one of 32767 gives 0.1.
        const float pause = kLeastPause + static_cast<float>(BF_rand()) / 32767.0f * kPauseSpread;
        steps.push_back(engine::DelayTime::create(pause));
        // Moving the last index into the gap and shortening the list removes the drawn one, so no
        // weapon is thrown twice.
        std::swap(indexes[k], indexes.back());
        indexes.pop_back();
    }
    if (steps.empty()) return;
    // A volley still running is replaced, not overlaid.
    stopActionByTag(kTroopActionTag);
    engine::Action* action = engine::Sequence::create(steps);
    action->setTag(kTroopActionTag);
    runAction(action);
}

void CRVSpriteFightIceWitch::thrownWakeWeapon(engine::Node*, int index) {
    lua_CRVSpriteAI* weapon = fightAttackThrownWeapon();
    if (!weapon) return;
    Point place = m_wakeCentre;
    const int n = m_nWakeWeapons;
    // A single weapon stays on the centre; the test also keeps n - 1 from being a zero divisor.
    if (n > 1) {
        CRVSpriteConfigItem* item = getConfigItem();
        const float area = item ? item->getFloat("fWakeArea", 1, 0) : 0;
        // Offsets are symmetric around 0: five weapons over 8 tiles get -2 to 2 at a spacing of 8
        // / 4 = 2 tiles, so index 0 lands 4 tiles left of the centre.
        const float offset = static_cast<float>(index) - static_cast<float>(n - 1) / 2;
        place.x += offset * (area / static_cast<float>(n - 1)) * battleTileSize().width;
    }
    // Overrides the position that the inherited throw may have given the weapon.
    weapon->setPosition(place);
}
