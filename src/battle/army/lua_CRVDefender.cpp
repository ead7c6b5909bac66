/*
 * Keeps the army of the timed defence at its home point and brings its fallen heroes back.
 * initAwake records the captains with their countdown labels, redressForReduce starts a countdown
 * when a recorded hero falls, and update runs the countdowns and makes the hero again at the
 * revive point. The new unit stays hidden for a short effect, after which resurrection joins it to
 * the army and repels units nearby. The records are keyed by hero name and are timed on the army's
 * elapsed time. While no captain corps is left, the flag bearer is switched off until a hero is
 * back.
 */
#include "src/battle/army/lua_CRVDefender.h"

#include "src/battle/army/ArmyTreeNodes.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include "engine/label/LabelProtocol.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace ArmyTreeNodes;

namespace {

constexpr int kStatusRepel = 12;

// Searches depth first and returns the first match; the node passed in is not tested itself. The
// depth bound ends the recursion, so from depth 0 the search reaches 17 levels down.
engine::Node* findByStringTag(engine::Node* node, const std::string& tag, int depth) {
    if (!node || depth > 16) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getStringTag() == tag) return child;
        if (engine::Node* found = findByStringTag(child, tag, depth + 1)) return found;
    }
    return nullptr;
}

} // namespace

// The army comes back autoreleased: a caller that wants to keep it must retain it or hand it to an
// owner that does.
lua_CRVDefender* lua_CRVDefender::create(int side) {
    auto* defender = new lua_CRVDefender();
    defender->setUp(side);
    defender->autorelease();
    return defender;
}

void lua_CRVDefender::setUp(int side) {
    initArmy(side, TeamOrder_Stay);
    setOrder(TeamOrder_Stay);
    setCameraFollowMode(true);
}

// The flag bearer's place is the fixed home point, so the army does not drift; the other members
// get their places from the base class.
engine::Point lua_CRVDefender::getUnitPos(const engine::Node* member) {
    lua_CRVSpriteAI* flagman = m_flagman.get();
    if (flagman && member == flagman) return m_homePoint;
    return lua_CRVArmy::getUnitPos(member);
}

BehaviorTree::BehaviorTreeNode* lua_CRVDefender::initBehaviorEntry() {
    return sequence({is(&lua_CRVArmy::isCheckEnter, true), call(&lua_CRVArmy::checkEnterBattle)});
}

void lua_CRVDefender::checkEnterBattle() {
    if (!isCheckEnter()) return;
    showWakeButton();
    enterBattle();
}

// An army without units reports no enemies, and the base check is not run at all then.
bool lua_CRVDefender::checkEnemys() {
    return getUnitNum() > 0 && lua_CRVArmy::checkEnemys();
}

void lua_CRVDefender::initAwake() {
    lua_CRVArmy::initAwake();
    // The home point is the flag bearer's position at this moment; until then getUnitPos gives the
    // bearer the default point.
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) m_homePoint = flagman->getPosition();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* panel = field ? field->getSkillLayer() : nullptr;
    if (!panel) return;
    const int m = static_cast<int>(m_captains.size());
    // The buttons count the captain corps from the back: with three corps, button 1 belongs to
    // m_captains[2] and button 3 to m_captains[0].
    for (int b = 1; b <= m; ++b) {
        engine::Node* button = panel->getChildByTag(b);
        CRVGangUp* corps = m_captains[m - b].get();
        lua_CRVSpriteAI* first = firstUnitOf(corps);
        // A captain without a button or without a first unit gets no record here, and a hero
        // without a record is not brought back.
        if (!button || !first) continue;
        recordCaptain(first, findByStringTag(button, kTimeLabelTag, 0));
    }
}

// Recording the same name again overwrites the old record. A delay of -1 marks the hero as living;
// the label may be null, and the countdown then runs without being shown.
void lua_CRVDefender::recordCaptain(CRVMapUnit* unit, engine::Node* label) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    if (!role) return;
    Captain& captain = m_captainRecords[role->getName()];
    captain.name = role->getName();
    captain.configName = role->getServerItemName();
    captain.position = role->getPosition();
    captain.delay = -1.0f;
    captain.label.reset(label);
}

const lua_CRVDefender::Captain* lua_CRVDefender::getCaptain(const std::string& name) const {
    auto found = m_captainRecords.find(name);
    return found == m_captainRecords.end() ? nullptr : &found->second;
}

void lua_CRVDefender::updateTimer(Captain& captain, int seconds) {
    // The second is stored even without a label, so update does not call again until the number
    // changes.
    captain.shown = seconds;
    if (auto* text = dynamic_cast<engine::LabelProtocol*>(captain.label.get())) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", seconds);
        text->setString(digits);
    }
}

// Besides closing the ranks, this starts the countdown that update later runs down. The flag
// bearer and the camera are handled for any lost unit, the countdown only for heroes with a
// record.
void lua_CRVDefender::redressForReduce(CRVMapUnit* unit, int reason) {
    if (getUnitNum() > 0) redress();
    // With the last captain corps gone the flag bearer can be neither detected nor active. The
    // flag makes this happen once and tells resurrection to undo it.
    if (m_captains.empty() && !m_bFlagmanOff) {
        m_bFlagmanOff = true;
        if (lua_CRVSpriteAI* flagman = m_flagman.get()) {
            flagman->setDetectable(false);
            flagman->CRVDataSprite::setActive(false);
        }
    }
    updateCamera();
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    // Reason 2 starts no countdown and does not raise the death count.
    if (reason == 2 || !role || !role->isHero()) return;
    auto found = m_captainRecords.find(role->getName());
    if (found == m_captainRecords.end()) return;
    Captain& captain = found->second;
    ++m_nDeathCount;
    // The count covers the deaths of all recorded heroes together, not of this one alone. With a
    // resurrection time of 10 the first death waits 5 s, the second 10 s and the third 15 s,
    // whoever falls.
    captain.delay = static_cast<float>(role->getResurrectionTime()) * m_nDeathCount * 0.5f;
    captain.start = getElapsed();
    if (captain.label) captain.label->setVisible(true);
    updateTimer(captain, static_cast<int>(captain.delay));
}

// Gives the cell where heroes come back: the column of the first friend group's head unit, in row
// 0. The group is chosen once, at the first call with a field, and held weakly; without its head
// unit or a map the result is the default point.
engine::Point lua_CRVDefender::revivePoint() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!m_bProtectedTaken && field) {
        m_bProtectedTaken = true;
        if (!field->getFriends().empty()) m_protected.reset(field->getFriends().front());
    }
    CRVGangUp* gang = m_protected.get();
    auto* head = gang ? dynamic_cast<lua_CRVSpriteAI*>(gang->getHeadUnit()) : nullptr;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!head || !map) return engine::Point();
    const engine::Point shoot = head->getShootPointPosition(map, 0);
    // createUnitSprite takes a cell, so the pixel x is divided by the tile width: 320 with tiles
    // of 32 gives column 10.
    return engine::Point(shoot.x / map->getTileSize().width, 0);
}

void lua_CRVDefender::update(float dt) {
    lua_CRVArmy::update(dt);
    if (!isActive()) return;
    const engine::Point at = revivePoint();
    for (auto& [name, captain] : m_captainRecords) {
        if (captain.delay < 0) continue;
        // Rounding up keeps the last second on the label until it has fully passed: a delay of 5
        // with 3.2 s gone shows 2, and the hero returns once the result is 0 or less.
        const int remaining = static_cast<int>(std::ceil(captain.delay - (getElapsed() - captain.start)));
        if (std::max(0, remaining) != captain.shown) updateTimer(captain, std::max(0, remaining));
        if (remaining >= 1) continue;
        revive(captain, at);
    }
    resurrectDue();
}

void lua_CRVDefender::revive(Captain& captain, const engine::Point& cell) {
    // The countdown is closed before the unit is made, so the next update cannot make a second
    // one.
    captain.delay = -1.0f;
    if (captain.label) captain.label->setVisible(false);
    auto* unit =
        dynamic_cast<lua_CRVSpriteRole*>(createUnitSprite(captain.name, captain.configName, cell, getSide()));
    if (!unit) return;
    // The unit stays inactive and hidden while the effect plays; resurrectDue completes it
    // kResurrectDelay later.
    unit->CRVDataSprite::setActive(false);
    unit->setVisible(false);
    unit->addPlugin(unit, nullptr, nullptr, "EffectResurrect");
    m_revivals.push_back({ArmyUnitRef(unit), getElapsed() + kResurrectDelay});
}

void lua_CRVDefender::resurrectDue() {
    // One revival per captain record at most is ever waiting.
    std::vector<Revival> due;
    // The due revivals are moved out first and resurrected after the erase, so nothing that
    // resurrection sets off can change the list while it is being walked.
    std::erase_if(m_revivals, [&](const Revival& revival) {
        if (revival.due > getElapsed()) return false;
        due.push_back(revival);
        return true;
    });
    for (const Revival& revival : due)
        if (lua_CRVSpriteAI* unit = revival.unit.get()) resurrection(unit);
}

// Undoes the hiding done by revive, then takes the unit into the army. If the flag bearer was
// switched off for want of captains, it is switched on again.
void lua_CRVDefender::resurrection(CRVMapUnit* unit) {
    auto* role = dynamic_cast<lua_CRVSpriteRole*>(unit);
    if (!role) return;
    role->CRVDataSprite::setActive(true);
    role->setVisible(true);
    role->quenchWakeButton(false);
    role->setFrenzyGate(false);
    joinUnit(role);
    repel(role->getPosition());
    if (!m_bFlagmanOff) return;
    m_bFlagmanOff = false;
    if (lua_CRVSpriteAI* flagman = m_flagman.get()) {
        flagman->setDetectable(true);
        flagman->CRVDataSprite::setActive(true);
    }
}

void lua_CRVDefender::repel(const engine::Point& point) {
    CRVQueryMap* queries = CRVQueryMap::current();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!queries || !map) return;
    // The area is a square, not a circle, and its height is measured in tile widths too: with
    // tiles of 32 it reaches 128 pixels from the point each way.
    const float reach = kRepelReach * map->getTileSize().width;
    QueryFactor filter;
    filter.typeMask = 2;
    filter.layerMask = 7;
    filter.side = getSide();
    // The reference keeps the target list alive until the loop below has gone through it.
    engine::RefPtr<CRVSpriteTargetList> found(CRVSpriteTargetManager::share()->get());
    queries->querySpriteByPixel(point - engine::Point(reach, reach), point + engine::Point(reach, reach),
                                found.get(), filter);
    for (unsigned i = 0; i < found->count(); ++i)
        if (lua_CRVSpriteAI* unit = found->get(i)) unit->setStatus(kStatusRepel, nullptr);
}
