/*
 * Counts the hits its target deals and turns a later one into an area strike. onAttack, hooked up
 * by effectAfterAttackCount, either lights one more ball or hands the hit's attack range to
 * specialStrike, which hits units around the target and gives them a status. m_nCounter carries
 * the count between hits. m_balls lists the bones whose texture goes back to default when the
 * disappear action ends or on reset.
 */
#include "src/battle/skills/CRVPluginHeavyLinDongJiuTian.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <utility>

namespace {

const char* const kBallTexture = "Triones_res-Ball";
const char* const kBallDefaultTexture = "Triones_res-Ball_Default";

} // namespace

void CRVPluginHeavyLinDongJiuTian::onActionFinish(engine::Node* node, int actionId) {
    if (actionId == kActionDisappear) showDefaultBalls();
    CRVPluginHeavy::onActionFinish(node, actionId);
}

void CRVPluginHeavyLinDongJiuTian::reset() {
    m_nCounter = 0;
    m_bAttacking = false;
    // Must come before the clear below, since it finds the bones to restore in m_balls.
    showDefaultBalls();
    m_balls.clear();
    CRVPluginHeavy::reset();
}

void CRVPluginHeavyLinDongJiuTian::showDefaultBalls() {
    for (const std::string& bone : m_balls)
        changeTextureDisplay(bone, kBallDefaultTexture, 0);
}

void CRVPluginHeavyLinDongJiuTian::effectAfterAttackCount(bool on) {
    switchTalent(
        on, {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavyLinDongJiuTian::onAttack)}});
}

void CRVPluginHeavyLinDongJiuTian::onAttack(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    lua_CRVSpriteAI* target = getTarget();
    // m_bAttacking turns away hits that specialStrike may send back here with the target as
    // attacker; they would start another strike before the counter is cleared.
    if (!hit || !target || m_bAttacking || getRole(hit->m_pAttacker) != target) return;
    // With nAttackCount 3, four hits raise the counter from 0 to 4 and light four balls; the fifth
    // finds 4 > 3 and becomes the strike.
    if (m_nCounter > itemInt("nAttackCount")) {
        CRVSpriteFightParam strike;
        strike.m_nMinAttack = hit->m_nMinAttack;
        strike.m_nMaxAttack = hit->m_nMaxAttack;
        strike.m_pAttacker = target;
        // Zeroed only after the strike has copied the range, or the strike would lose its power
        // too.
        hit->m_nMaxAttack = 0;
        hit->m_nFixedAddition = 0;
        // Holds the plugin through the strike, whose effects may release it, because members are
        // written afterwards.
        engine::RefPtr<CRVPluginHeavyLinDongJiuTian> keep(this);
        m_bAttacking = true;
        specialStrike(&strike);
        if (lua_CRVSpriteAI* still = getTarget()) {
            still->addPlugin(still, nullptr, still, itemString("sAttackEffect"));
            riseIconForTalent(still);
        }
        m_bAttacking = false;
        m_nCounter = 0;
        changeAction(kActionDisappear);
        return;
    }
    // A later section lights no ball, though with a full counter it has already released the
    // strike above.
    if (hit->m_bLaterSection) return;
    if (m_nCounter++ == 0) changeAction(kActionAppear);
    // The balls shown are bounded by the configured count plus one.
    if (m_balls.size() < static_cast<std::size_t>(m_nCounter))
        m_balls.push_back("Ball_" + std::to_string(m_nCounter));
    // The names outlive a strike: the next round starts again at Ball_1, so the index is the
    // counter and not the end of the list.
    changeTextureDisplay(m_balls[m_nCounter - 1], kBallTexture, 0);
}

void CRVPluginHeavyLinDongJiuTian::specialStrike(CRVSpriteFightParam* strike) {
    lua_CRVSpriteAI* target = getTarget();
    CRVQueryMap* queries = CRVQueryMap::current();
    const QueryFactor* eye = target ? target->GetEyeInfo() : nullptr;
    if (!eye || !queries) return;
    CRVSpriteConfigItem* item = getConfigItem();
    const engine::Point area = item ? item->getPoint("ptAttackArea", 1, engine::Point()) : engine::Point();
    engine::Point lower, upper;
    target->getAreaFromCollision(lower, upper, area, 0.5f, true);
    engine::RefPtr<CRVSpriteTargetList> list(CRVSpriteTargetManager::share()->get());
    queries->querySpriteByPixel(lower, upper, list.get(), *eye);
    target->sortTargetFromEye(list.get(), 1, nullptr);
    // Each strike may send a unit back to the pool: they are held with their ids.
    std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> units;
    for (unsigned i = 0; i < list->count(); ++i)
        if (lua_CRVSpriteAI* unit = list->get(i)) units.emplace_back(unit, unit->getUnitID());
    // A unit skipped in the loop still uses up a place: with nAttackTargetNum 3 and the second
    // unit dead, two are struck and the fourth is not tried.
    const int most = std::min<int>(itemInt("nAttackTargetNum"), static_cast<int>(units.size()));
    engine::RefPtr<lua_CRVSpriteAI> striker(target);
    for (int i = 0; i < most; ++i) {
        lua_CRVSpriteAI* unit = units[i].first.get();
        if (unit->getUnitID() != units[i].second || unit->getHP() <= 0) continue;
        strike->m_pTarget = unit;
        unit->acceptFight(strike);
        CRVStatusParam status;
        status.src = striker.get();
        status.time = item ? item->getFloat("fStatusTime", 1, -1.0f) : -1.0f;
        status.level = 1;
        unit->setStatus(itemInt("nStatus"), &status);
        striker->addPlugins(item, striker.get(), nullptr, unit, "lsPlugins");
    }
}
