// The army's behaviour: its tree, the orders it gives, the enemies it
// meets, its entry into the battle and the ultimates of its units.

#include "src/battle/army/ArmyTreeNodes.h"
#include "src/battle/army/CRVRiseLabelControl.h"
#include "src/battle/army/lua_CRVArmy.h"

#include "src/battle/field/CRVBattleCameraControls.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteRole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace ArmyTreeNodes;

namespace {

// Enemy teams an army keeps track of at once.
constexpr size_t kMaxInvaders = 64;

lua_CRVSpriteRole* roleOf(CRVMapUnit* unit) {
    return dynamic_cast<lua_CRVSpriteRole*>(unit);
}

// False for null as well, so a weak reference that has lost its unit can be passed straight in.
bool alive(const lua_CRVSpriteAI* unit) {
    return unit && unit->getHP() > 0;
}

} // namespace

// --- the tree ---

void lua_CRVArmy::initBehaviorTree() {
    // The order of the branches is the priority: waiting, then enemies, then entry without
    // enemies, then the march, then a captain's ultimate with no enemy about. The closing
    // success() keeps the enemy branch from failing when its other children do; otherwise the army
    // would fall through to the level order and leave the field with enemies in sight.
    setTree(priority({
        sequence({is(&lua_CRVArmy::isWaiting, true), order(TeamOrder_Wait)}),
        sequence({is(&lua_CRVArmy::checkEnemys, true),
                  priority({initBehaviorEncounter(), initBehaviorEntry(),
                            sequence({initBehaviorFight(), initBehaviorWake()}), success()})}),
        initBehaviorEntry(),
        sequence({is(&lua_CRVArmy::isFighting, false), is(&lua_CRVArmy::isCaptainWaking, false),
                  call(&lua_CRVArmy::executeLevelOrder), call(&lua_CRVArmy::outOfField)}),
        sequence({is(&lua_CRVArmy::isCaptainWaking, true), order(TeamOrder_Wait),
                  call(&lua_CRVArmy::setCaptainWaking)}),
    }));
}

BehaviorTree::BehaviorTreeNode* lua_CRVArmy::initBehaviorEncounter() {
    // Runs once per encounter, because checkIntoField sets the flag tested here and outOfField
    // clears it. The wait passes at once with this class's checkIntoField; an override may set the
    // flag later.
    return sequence({is(&lua_CRVArmy::isSetWaking, false), is(&lua_CRVArmy::isIntoField, false),
                     call(&lua_CRVArmy::checkIntoField), waitFor(&lua_CRVArmy::isIntoField, true),
                     order(TeamOrder_Wait), call(&lua_CRVArmy::exclaim), delay(0.1f)});
}

BehaviorTree::BehaviorTreeNode* lua_CRVArmy::initBehaviorEntry() {
    // Open only while the entry check is on. enterBattle turns it off, which closes this branch
    // from then on.
    return sequence({is(&lua_CRVArmy::isCheckEnter, true), call(&lua_CRVArmy::checkEnterBattle),
                     order(TeamOrder_Prepare)});
}

BehaviorTree::BehaviorTreeNode* lua_CRVArmy::initBehaviorFight() {
    // In fight mode 1 the army holds with a wait order while enemies are present; in other modes
    // it is told to fight.
    return priority(
        {sequence({intIs(&lua_CRVArmy::getFightMode, 1), order(TeamOrder_Wait)}), order(TeamOrder_Fight)});
}

BehaviorTree::BehaviorTreeNode* lua_CRVArmy::initBehaviorWake() {
    // Three independent concerns: hold the flag bearer while a captain's ultimate runs, start a
    // requested one, and let the formation follow after its delay. In the last one the mask is
    // cleared only after setFormationWaking has read it, and the zeroed start time keeps the step
    // from repeating.
    return parallel({
        sequence({is(&lua_CRVArmy::isCaptainWaking, true),
                  call([](lua_CRVArmy* army) { army->orderFlagman(TeamOrder_Wait); })}),
        sequence({is(&lua_CRVArmy::isSetWaking, true), call(&lua_CRVArmy::setCaptainWaking)}),
        sequence({is(&lua_CRVArmy::isEnableWakeFormation, true), is(&lua_CRVArmy::checkEnemys, true),
                  call(&lua_CRVArmy::setFormationWaking), call(&lua_CRVArmy::resetWakeStartTime),
                  call(&lua_CRVArmy::resetWakeFormation)}),
    });
}

// --- orders ---

void lua_CRVArmy::orderWhole(int order) {
    // Stored as the army's current order, which executeCurrentOrder can later hand out again
    // without choosing a new one.
    setOrder(order);
    orderFlagman(order);
    orderCorps(order);
}

void lua_CRVArmy::orderFlagman(int order) {
    if (lua_CRVSpriteRole* flagman = m_flagman.role()) flagman->setTeamOrder(order);
}

void lua_CRVArmy::orderCorps(int order) {
    // Goes through forEachCorps and its copy, so a corps may leave while it takes the order.
    forEachCorps([order](CRVGangUp* corps) { corps->setOrder(order); });
}

void lua_CRVArmy::executeCurrentOrder() {
    orderFlagman(getOrder());
    orderCorps(getOrder());
}

void lua_CRVArmy::dragLeft(engine::Touch*, int) {
    // Only noted here; the next update of an active army passes it to drag() with a null touch,
    // after the tree has run.
    m_nPendingOrder = TeamOrder_Evade;
}

void lua_CRVArmy::dragUp(engine::Touch*, int) {
    m_nPendingOrder = TeamOrder_Jump;
}

bool lua_CRVArmy::drag(engine::Touch* touch, int order) {
    CorpsDrag corpsDrag = nullptr;
    switch (order) {
    case TeamOrder_March:
        // The march alone also moves the flag bearer, and does so even if no corps takes the drag.
        // March and fight share dragRight, so the order number tells the corps which is meant.
        orderFlagman(TeamOrder_March);
        corpsDrag = &CRVTouchFourDirection::dragRight;
        break;
    case TeamOrder_Fight:
        corpsDrag = &CRVTouchFourDirection::dragRight;
        break;
    case TeamOrder_Defend:
        corpsDrag = &CRVTouchFourDirection::dragDown;
        break;
    case TeamOrder_Jump:
        corpsDrag = &CRVTouchFourDirection::dragUp;
        break;
    case TeamOrder_Evade:
        corpsDrag = &CRVTouchFourDirection::dragLeft;
        break;
    default:
        return false;
    }
    bool took = false;
    // The call stands on the right of |=, so each corps gets the drag even after an earlier one
    // took it.
    forEachCorps([&](CRVGangUp* corps) { took |= dragCorps(corps, corpsDrag, touch, order); });
    // The current order changes only if some corps took the drag; a refused one leaves it alone.
    if (took) setOrder(order);
    return took;
}

// --- encounters ---

bool lua_CRVArmy::checkEnemys() {
    // The army's foremost living unit is refreshed first, since an opposing army asks for it when
    // it looks for its nearest invader.
    checkHeadPosUnit();
    checkNewTarget(nullptr);
    if (!m_invaders.empty()) return true;
    checkEnemysEmpty();
    return false;
}

void lua_CRVArmy::checkNewTarget(CRVMapUnit* unit) {
    if (unit) {
        checkTeamFromTarget(unit);
    } else {
        // Without a unit the list is rebuilt from what the flag bearer's eye sees, so teams out of
        // sight drop out. With a unit its team is only added to the list.
        m_invaders.clear();
        lua_CRVSpriteRole* flagman = m_flagman.role();
        if (CRVSpriteTargetList* found = flagman ? flagman->getTargetFromEye(1, nullptr) : nullptr) {
            // Retains the target list for the loop, in case it is replaced or released while teams
            // are being looked up.
            engine::RefPtr<CRVSpriteTargetList> keep(found);
            for (unsigned i = 0; i < found->count(); ++i)
                if (lua_CRVSpriteAI* target = found->get(i)) checkTeamFromTarget(target);
        }
    }
    // A living nearest invader is kept as the one to beat; only a dead or vanished one is dropped
    // before the comparison.
    if (!alive(m_nearestInvader.get())) m_nearestInvader.reset();
    for (const ArmyUnitRef& invader : std::vector<ArmyUnitRef>(m_invaders)) {
        lua_CRVSpriteAI* flag = invader.get();
        CRVGangUp* team = flag ? flag->getTeam() : nullptr;
        // Each team is represented by its foremost unit, not by its flag bearer. A team without
        // one passes null, which checkNearInvader ignores.
        if (team && isTargetValid(flag)) checkNearInvader(team->getHeadPosUnit());
    }
}

void lua_CRVArmy::checkTeamFromTarget(CRVMapUnit* unit) {
    CRVMapUnit* flagman = getTeamFlagman(roleOf(unit));
    // A team is stored once, by its flag bearer, however many of its units are seen. When the list
    // holds 64 teams, further ones are ignored until it is rebuilt.
    if (!isTargetValid(flagman) || m_invaders.size() >= kMaxInvaders) return;
    if (std::any_of(m_invaders.begin(), m_invaders.end(),
                    [flagman](const ArmyUnitRef& invader) { return invader.is(flagman); }))
        return;
    m_invaders.emplace_back(flagman);
}

void lua_CRVArmy::checkNearInvader(CRVMapUnit* unit) {
    auto* candidate = dynamic_cast<lua_CRVSpriteAI*>(unit);
    if (!candidate) return;
    lua_CRVSpriteAI* nearest = m_nearestInvader.get();
    if (!alive(nearest)) {
        m_nearestInvader.reset(candidate);
        return;
    }
    lua_CRVSpriteAI* flagman = m_flagman.get();
    // Turns x into a distance along the attack direction, where smaller means nearer. Without a
    // flag bearer and with side 1, a candidate at 500 beats 600; with side -1 the values are -500
    // and -600, so 600 stays.
    const auto along = [&](float x) { return flagman ? flagman->transNumByAttackDir(x) : x * getSide(); };
    if (along(candidate->getPositionX()) < along(nearest->getPositionX())) m_nearestInvader.reset(candidate);
}

void lua_CRVArmy::attackNotify(CRVMapUnit*, CRVMapUnit* target, int) {
    auto* unit = dynamic_cast<lua_CRVSpriteAI*>(target);
    // A hit can add a team the eye hasn't seen. It stays at least until the list is next rebuilt
    // from the eye.
    if (alive(unit)) checkNewTarget(unit);
}

void lua_CRVArmy::injuredNotify(CRVMapUnit* victim, CRVMapUnit* attacker, int damage) {
    // The attacker goes in the target's place, so being hit registers the enemy's team just as
    // hitting it does.
    attackNotify(victim, attacker, damage);
}

bool lua_CRVArmy::isEncounter() const {
    return !m_invaders.empty();
}

bool lua_CRVArmy::hasInvader() {
    lua_CRVSpriteAI* nearest = m_nearestInvader.get();
    // Stricter than isEncounter, which only asks whether the list has entries: here the nearest
    // unit must be alive and its team's flag bearer a valid target.
    return alive(nearest) && isTargetValid(getTeamFlagman(roleOf(nearest)));
}

std::vector<lua_CRVSpriteAI*> lua_CRVArmy::getInvaders() const {
    std::vector<lua_CRVSpriteAI*> invaders;
    // Flag bearers that are gone are skipped, so the answer can be shorter than the stored list.
    for (const ArmyUnitRef& invader : m_invaders)
        if (lua_CRVSpriteAI* unit = invader.get()) invaders.push_back(unit);
    return invaders;
}

CRVMapUnit* lua_CRVArmy::getHeadTarget() {
    // Only the team met first counts; if its flag bearer is no valid target the answer is null,
    // and the two methods below answer null with it.
    lua_CRVSpriteAI* first = m_invaders.empty() ? nullptr : m_invaders.front().get();
    return isTargetValid(first) ? first : nullptr;
}

CRVMapUnit* lua_CRVArmy::getTeamTargetHead() {
    CRVMapUnit* target = getHeadTarget();
    CRVGangUp* team = target ? target->getTeam() : nullptr;
    // The head by corps priority, whereas getTeamTargetHeadPos gives the unit standing foremost.
    return team ? team->getHeadUnit() : nullptr;
}

CRVMapUnit* lua_CRVArmy::getTeamTargetHeadPos() {
    CRVMapUnit* target = getHeadTarget();
    CRVGangUp* team = target ? target->getTeam() : nullptr;
    return team ? team->getHeadPosUnit() : nullptr;
}

// --- into the field ---

void lua_CRVArmy::checkIntoField() {
    if (m_bIntoField) return;
    // Set before the notification, so observers that ask already find the army in the field.
    // outOfField posts while the flag is still set and clears it afterwards.
    m_bIntoField = true;
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::ArmyEncounterBegin,
                                                                        this);
}

void lua_CRVArmy::outOfField() {
    if (!m_bIntoField) return;
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::ArmyEncounterEnd, this);
    m_bIntoField = false;
    recoverUnitAnger();
}

void lua_CRVArmy::recoverUnitAnger() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Anger is restored only while the battle is being played, not when an encounter ends in
    // another state of the field.
    if (!field || field->getState() != lua_RVBattleField::Playing) return;
    UnitList captains;
    getCaptains(captains);
    for (CRVMapUnit* captain : captains) {
        auto* unit = dynamic_cast<lua_CRVSpriteAI*>(captain);
        if (unit && unit->getAngerRecovery() > 0) unit->updateWakeFury(unit->getAngerRecovery(), true);
    }
}

void lua_CRVArmy::exclaim() {
    lua_CRVSpriteAI* head = m_headPosUnit.get();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    CRVRiseLabelControl* labels = CRVRiseLabelControl::node(CRVRiseLabelControl::kCritical);
    if (!head || !map || !labels) return;
    engine::Node* parent = head->getParent();
    const engine::Point at = parent
                                 ? map->convertToNodeSpace(parent->convertToWorldSpace(head->getPosition()))
                                 : head->getPosition();
    // The height comes from the unit's plug-in point in map space plus half a tile, for example 16
    // more with tiles of 32. Only x is taken from the converted position.
    const float y = head->getPlugInPositionInNode(1, map).y + map->getTileSize().height / 2;
    RiseParam request;
    request.kind = RiseParam::kExclaim;
    request.time = 1.0f;
    request.fadeTime = 0.2f;
    request.scale = 2.0f;
    request.level = 0;
    labels->add("!!", engine::Point(at.x, y), getSide(), &request);
}

// --- entering the battle ---

void lua_CRVArmy::checkEnterBattle() {
    if (!m_bCheckEnter) return;
    // An encounter overrides the distance checks: buttons and battle start together, wherever the
    // army stands.
    if (m_bIntoField) {
        showWakeButton();
        enterBattle();
        return;
    }
    // On a quiet march the buttons come first. At x 400 they are shown and the army goes on
    // preparing; past 480 it enters.
    if (getPositionX() > kWakeButtonX) showWakeButton();
    if (getPositionX() > kEnterX) enterBattle();
}

// Once: every captain unit shows its wake button.
void lua_CRVArmy::showWakeButton() {
    if (m_bWakeButtonsShown) return;
    m_bWakeButtonsShown = true;
    UnitList captains;
    getCaptains(captains);
    for (CRVMapUnit* captain : captains)
        if (auto* hero = dynamic_cast<lua_CRVSpriteRole*>(captain)) hero->showWakeButton(true, true);
}

void lua_CRVArmy::enterBattle() {
    if (!m_bCheckEnter) return;
    // Static, so the address handed to the camera control stays valid after this method returns.
    static char follow = 1;
    CRVBattleCameraControls::cameraFollowArmy(nullptr, &follow);
    // Besides ending the entry branch, this makes the flag bearer detectable again.
    setCheckEnter(false);
}

// --- ultimates ---

bool lua_CRVArmy::setWaking(CRVMapUnit* unit) {
    // Each report restarts the delay for the formation, while the drive bits add up in the mask
    // until they are used or reset.
    m_fWakeStartTime = getElapsed();
    if (auto* one = dynamic_cast<lua_CRVSpriteAI*>(unit))
        m_uWakeFormationMask |= static_cast<uint32_t>(one->getWakeDriveBits());
    return true;
}

bool lua_CRVArmy::isEnableWakeFormation() const {
    // A start time of 0 means that no ultimate is pending. Started at 10.0, the formation is still
    // held at 13.0 and released at 13.1.
    return m_fWakeStartTime != 0 && getElapsed() - m_fWakeStartTime > kWakeFormationDelay;
}

void lua_CRVArmy::setFormationWaking() {
    for (const auto& corps : CorpsList(m_formation)) {
        lua_CRVSpriteAI* first = firstUnitOf(corps.get());
        if (!first) continue;
        const uint32_t bit = first ? static_cast<uint32_t>(first->getArmyBaseType()) : 0;
        if (!(m_uWakeFormationMask & bit)) continue;
        corps->setWaking();
        // The bit is used up, so one bit wakes one corps. With mask 6 and two corps of type 2, the
        // first wakes and leaves mask 4, and the second stays as it is.
        m_uWakeFormationMask &= ~bit;
    }
}

void lua_CRVArmy::setCaptainWaking() {
    bool ordered = false;
    // Waking captains get their own order: defend in fight mode 1, where the rest of the army
    // waits, otherwise fight.
    const int order = getFightMode() == 1 ? TeamOrder_Defend : TeamOrder_Fight;
    for (const auto& corps : CorpsList(m_captains)) {
        if (!corps->isWaking()) continue;
        corps->setOrder(order);
        ordered = true;
    }
    // Cleared even if no captain was waking, so a request is answered once. The formation's delay
    // restarts only if an order was given.
    m_bSetWaking = false;
    if (ordered) m_fWakeStartTime = getElapsed();
}

bool lua_CRVArmy::isCaptainWaking() {
    return std::any_of(m_captains.begin(), m_captains.end(),
                       [](const engine::RefPtr<CRVGangUp>& corps) { return corps->isWaking(); });
}

bool lua_CRVArmy::isFormationWaking() {
    return std::any_of(m_formation.begin(), m_formation.end(),
                       [](const engine::RefPtr<CRVGangUp>& corps) { return corps->isWaking(); });
}

bool lua_CRVArmy::setWaking() {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Refused without an enemy, without a corps that can be controlled, or while any corps is
    // already waking, so two ultimates can't overlap.
    if (!field || !isEncounter() || !enableControl() || isWaking()) return false;
    if (std::fabs(field->getWakeProgress() - 100.0f) > FLT_EPSILON) return false;
    // Only queued: the gauge is spent when update() calls replyWaking. A drag made before then
    // takes the same field and replaces the request.
    m_nPendingOrder = TeamOrder_ReplyWaking;
    return true;
}

void lua_CRVArmy::replyWaking() {
    if (lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField) field->addWakeProgress(-100);
    // While this is set the encounter branch is closed, until setCaptainWaking clears it. The
    // reset makes the next update start the tree from its root, so the request isn't held up by a
    // step still in progress.
    m_bSetWaking = true;
    m_bTreeReset = true;
}
