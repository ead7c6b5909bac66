/*
 * Turns a move status into motion for one unit: setMoveStatus() clears the old status's flags,
 * then a handler sets speed, destination, action and often what runs on arrival. Moves with a
 * destination go on until they arrive, while march() and confront() steer without one and are
 * worked out afresh at each repeated request. The handlers share facing, move direction and
 * arrival threshold, so the facing must be settled before offsets are computed, and the move
 * direction before a forward or backward action is picked.
 */
#include "src/battle/units/CRVSpriteMoveTroop.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVGangUp.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/ArmatureActionEvent.h"
#include "src/battle/units/CRVSpriteControlled.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVTroopRole.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <algorithm>
#include <cmath>

using engine::Point;
using engine::Rect;

namespace {

lua_CRVSpriteAI* asUnit(CRVMapUnit* unit) {
    return unit ? dynamic_cast<lua_CRVSpriteAI*>(unit->getUnitNode()) : nullptr;
}

// A team's unit while it lives (HP 1 or more).
lua_CRVSpriteAI* living(CRVMapUnit* unit) {
    lua_CRVSpriteAI* u = asUnit(unit);
    return u && u->getHP() >= 1 ? u : nullptr;
}

// Destinations in the battle map's space are points of the map node.
engine::Node* mapNode(engine::Node* host) {
    engine::Node* map = CRVTMXTiledMap::share();
    return map ? map : (host ? host->getParent() : nullptr);
}

int signOf(float x) {
    return x > 0 ? 1 : -1;
}

// "fArmyLength" of the global item "Army", in tiles.
float armyLength() {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* army = set ? set->find("Army") : nullptr;
    return army ? army->getFloat("fArmyLength", 0) : 0;
}

} // namespace

// --- configuration and life cycle ---

CRVSpriteMoveTroop::CRVSpriteMoveTroop() = default;
CRVSpriteMoveTroop::~CRVSpriteMoveTroop() = default;

void CRVSpriteMoveTroop::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteMoveVector::setConfig(item);
    const lua_CRVSpriteAI* unit = getUnit();
    m_bRetreat = item && item->getInt("nRetreat", unit ? unit->getLevel() : 1, 0) != 0;
}

void CRVSpriteMoveTroop::reset() {
    CRVSpriteMoveVector::reset();
    m_nAppliedStatus = -1;
    m_pArrivalHandler = nullptr;
    m_fWanderAngle = 0;
    m_bWanderStep = false;
    m_fEaseOutRange = 0;
    m_minSpeed = Point();
    m_fEaseInLength = 0;
    m_fEaseTime = 0;
    m_bRetreat = false;
    m_closeTarget.reset(nullptr);
    m_lCloseTargetID = 0;
    m_nCloseMode = 0;
    m_bRegressing = false;
    m_nPendingConfrontDirection = 0;
    m_nConfrontDirection = 0;
    m_bStandForward = m_bStandBackward = m_bWandering = false;
    m_fArrivalThreshold = mapArrivalThreshold();
}

// The retreat switch is configuration: a unit taken again from the pool
// reads it at its level of this use.
void CRVSpriteMoveTroop::recover() {
    CRVSpriteMoveVector::recover();
    m_fArrivalThreshold = mapArrivalThreshold();
    const lua_CRVSpriteAI* unit = getUnit();
    if (m_pConfigItem) m_bRetreat = m_pConfigItem->getInt("nRetreat", unit ? unit->getLevel() : 1, 0) != 0;
}

void CRVSpriteMoveTroop::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) {
        m_closeTarget.reset(nullptr);
        m_lCloseTargetID = 0;
    }
    CRVSpriteMoveVector::onExit();
}

void CRVSpriteMoveTroop::setMoveDestn(engine::Node* node, const Point* point, SpeedSource source,
                                      int status) {
    CRVSpriteMoveVector::setMoveDestn(node, point, std::move(source), status);
    // Only a real point gives a direction, and an equal x gives -1. Handlers without a
    // destination, such as prepare(), set the direction themselves.
    if (node && point && m_pHost)
        m_nMoveDirection = getDestnPositionInMap().x > getPositionInMap(m_pHost).x ? 1 : -1;
    // Marks the status as driven by a destination, so a repeated request lets the move go on.
    // Handlers that need rerunning set this field afterwards.
    m_nAppliedStatus = -1;
}

// --- statuses ---

void CRVSpriteMoveTroop::setMoveStatus(int status) {
    if (status == m_nMoveStatus) {
        // march() and confront() leave the two values equal and so run again on each request. A
        // close() that has to wait ends in confront() under its own status, and so keeps looking
        // for its chance to advance.
        if (m_nAppliedStatus == status) runStatus(status);
        return;
    }
    // Only a change of status clears the flags; the old arrival handler and easing would otherwise
    // act on the new move.
    resetFlag();
    runStatus(status);
}

void CRVSpriteMoveTroop::runStatus(int status) {
    switch (status) {
    case enumMarch:
        march();
        break;
    case enumClose:
        close(-1);
        break;
    case enumMoveBack:
        moveBack();
        break;
    case enumConfront:
        confront(-1);
        break;
    case enumStop:
        stopMoveDestnAndSpeed();
        break;
    case enumFill:
        fill();
        break;
    case enumPrepare:
        prepare();
        break;
    case enumEntrance1:
        entrance_1();
        break;
    case enumEntrance2:
        entrance_2();
        break;
    case enumEntrance3:
        entrance_3();
        break;
    default:
        m_nMoveStatus = status;
        break;
    }
}

void CRVSpriteMoveTroop::resetFlag() {
    m_pArrivalHandler = nullptr;
    m_bMeasureFromBody = false;
    m_fEaseOutRange = 0;
    m_minSpeed = Point();
    m_fEaseInLength = 0;
    m_nAppliedStatus = -1;
}

// --- the team ---

CRVGangUp* CRVSpriteMoveTroop::team() const {
    const lua_CRVSpriteAI* unit = getUnit();
    return unit ? unit->getTeam() : nullptr;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::teamTargetHead() const {
    CRVGangUp* t = team();
    return t ? living(t->getTeamTargetHead()) : nullptr;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::teamInvader() const {
    CRVGangUp* t = team();
    return t ? living(t->getTeamInvader()) : nullptr;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::teamHead() const {
    CRVGangUp* t = team();
    return t ? living(t->getHeadUnit()) : nullptr;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::teamFlagman() const {
    CRVGangUp* t = team();
    return t ? asUnit(t->getFlagman()) : nullptr;
}

Point CRVSpriteMoveTroop::teamSpeed() const {
    CRVGangUp* t = team();
    return t ? t->getMoveSpeed() : Point();
}

bool CRVSpriteMoveTroop::isBackInTeam() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit || !team()) return true;
    const Point sortie = unit->getSortiePos(unit->getParent());
    return std::fabs(unit->getPositionX() - sortie.x) <= mapArrivalThreshold();
}

void CRVSpriteMoveTroop::setMoveToTeam(const Point& point, bool useTeamSpeed, int status) {
    engine::Node* node = team();
    if (!node) node = m_pHost ? m_pHost->getParent() : nullptr;
    SpeedSource source;
    if (useTeamSpeed) source = [this] { return teamSpeed(); };
    setMoveDestn(node, &point, std::move(source), status);
}

Point CRVSpriteMoveTroop::getRootTeamEndPos() const {
    CRVGangUp* t = team();
    CRVGangUp* root = t ? t->getRootTeam() : nullptr;
    if (!root) return Point();
    Point end = root->getPosition();
    end.x -= alongSide(armyLength() * 0.5f * tileSize().width);
    return end;
}

CRVTroopRole* CRVSpriteMoveTroop::role() const {
    return dynamic_cast<CRVTroopRole*>(m_pHost);
}

// A unit that is no role answers through its status control module, when
// it has one.
bool CRVSpriteMoveTroop::askForWaitingStatus(lua_CRVSpriteAI* unit) const {
    if (auto* r = dynamic_cast<CRVTroopRole*>(unit)) return r->askForWaitingStatus();
    const CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
    return control && control->askForWaitingStatus();
}

bool CRVSpriteMoveTroop::askForNoWaitStatus(lua_CRVSpriteAI* unit) const {
    if (auto* r = dynamic_cast<CRVTroopRole*>(unit)) return r->askForNoWaitStatus(0);
    const CRVSpriteControlled* control = CRVSpriteControlled::controlledOf(unit);
    return control && control->askForNoWaitStatus();
}

bool CRVSpriteMoveTroop::isMakingEntrance(lua_CRVSpriteAI* unit) const {
    auto* r = dynamic_cast<CRVTroopRole*>(unit);
    return r && r->isEnteredBattle();
}

// --- the host ---

int CRVSpriteMoveTroop::side() const {
    const lua_CRVSpriteAI* unit = getUnit();
    return unit && unit->getOffensive() < 0 ? -1 : 1;
}

float CRVSpriteMoveTroop::alongSide(float x) const {
    return x * static_cast<float>(side());
}

void CRVSpriteMoveTroop::changeAction(int actionId) {
    if (lua_CRVSpriteAI* unit = getUnit()) unit->changeAction(actionId);
}

void CRVSpriteMoveTroop::changeActionToward(int actionId) {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    // Moving the way the unit attacks plays the plain action. Moving against it plays the action
    // of the same name with "Back" added, or the plain one when the table has no valid such
    // action.
    if (m_nMoveDirection == unit->CRVDataSprite::getAttackDirection()) {
        unit->changeAction(actionId);
        return;
    }
    ArmatureActionEvent* table = unit->getActionTable();
    const std::string back = table ? table->get(actionId) + "Back" : std::string();
    const int backId = table && unit->isActionValid(back) ? table->get(back) : -1;
    unit->changeAction(backId >= 0 ? backId : actionId);
}

Rect CRVSpriteMoveTroop::hostBox() const {
    const lua_CRVSpriteAI* unit = getUnit();
    return unit ? unit->getCollisionAABB(0) : Rect();
}

float CRVSpriteMoveTroop::confrontMin() const {
    lua_CRVSpriteAI* unit = getUnit();
    return unit ? unit->getConfrontDistance().x : 0;
}

float CRVSpriteMoveTroop::confrontMax() const {
    lua_CRVSpriteAI* unit = getUnit();
    return unit ? unit->getConfrontDistance().y : 0;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::getCloseTarget() const {
    lua_CRVSpriteAI* unit = m_closeTarget.get();
    // The id tells the stored target from another unit that now uses the same object.
    return unit && unit->getUnitID() == m_lCloseTargetID ? unit : nullptr;
}

// --- targets ---

void CRVSpriteMoveTroop::setCloseTarget(lua_CRVSpriteAI* unit, int mode) {
    // A new non-zero mode drops the current destination, so a move planned for the old situation
    // does not go on; mode 0 leaves it running.
    if (mode != 0 && mode != m_nCloseMode) setMoveDestn(nullptr, nullptr, nullptr, 0);
    m_nCloseMode = mode;
    m_closeTarget.reset(unit);
    m_lCloseTargetID = unit ? unit->getUnitID() : 0;
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::getRealCloseTarget() {
    lua_CRVSpriteAI* target = getCloseTarget();
    if (target && target->getHP() > 0) return target;
    lua_CRVSpriteAI* head = teamTargetHead();
    return head && !isMakingEntrance(head) ? head : nullptr;
}

bool CRVSpriteMoveTroop::hasTargetCloseEnough() {
    lua_CRVSpriteAI* unit = nullptr;
    int mode = 0;
    // The first call fills unit with the team's target head and stops the mover if it was passed;
    // only otherwise does the second replace it with the unit's own find. On success
    // setCloseTarget() is skipped and the stored target stays.
    if (!isCrossTeamTargetHead(unit) && hasTargetForClose(unit)) {
        fitTargetDirection(unit);
        mode = checkTargetInCloseDistance(unit);
        if (mode == 0) return true;
    }
    setCloseTarget(unit, mode);
    return false;
}

bool CRVSpriteMoveTroop::isCrossTeamTargetHead(lua_CRVSpriteAI*& out) {
    out = teamTargetHead();
    lua_CRVSpriteAI* unit = getUnit();
    if (!out || !unit || out->isFreeMove()) return false;
    // Positive once the unit is past the head along its side: with side 1, unit x 500 and head x
    // 450 give 50. out keeps the head even when false is returned.
    if (alongSide(getPositionInMap(unit).x - getPositionInMap(out).x) <= 0) return false;
    stopMoveDestnAndSpeed();
    return true;
}

bool CRVSpriteMoveTroop::hasTargetForClose(lua_CRVSpriteAI*& out) {
    lua_CRVSpriteAI* unit = getUnit();
    out = nullptr;
    if (!unit) return false;
    const Point detection = unit->getDetectionDistance();
    CRVSpriteTargetList* list = unit->getTargetFromEyeEnlarge(&detection, nullptr, 1, nullptr);
    out = list ? list->get() : nullptr;
    return out != nullptr;
}

void CRVSpriteMoveTroop::fitTargetDirection(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* host = getUnit();
    if (!host) return;
    if (host->askForTurnDirectionTo(unit))
        host->turnDirection(host->getDirectionToTarget(unit));
    else if (!unit || !unit->isInAir())
        host->turnDirection(side());
}

int CRVSpriteMoveTroop::checkTargetInCloseDistance(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* host = getUnit();
    return host ? host->checkOutOfConfrontDistance(unit, nullptr) : 0;
}

float CRVSpriteMoveTroop::getNearPosX(lua_CRVSpriteAI* unit, float rx) const {
    ENGINE_ASSERT(unit != nullptr, "target should be valid");
    return unit ? unit->getCollisionPosByDir(0, Point(rx, 0.5f), m_nDirection).x : 0;
}

Point CRVSpriteMoveTroop::getNearPos(lua_CRVSpriteAI* unit, float rx) const {
    const Point at = unit ? getPositionInMap(unit) : Point();
    return Point(getNearPosX(unit, rx), at.y);
}

lua_CRVSpriteAI* CRVSpriteMoveTroop::getNearTarget() {
    lua_CRVSpriteAI* host = getUnit();
    CRVSpriteTargetList* list = host ? host->getTargetFromEye(1, nullptr) : nullptr;
    lua_CRVSpriteAI* seen = list ? list->get() : nullptr;
    if (isFlash()) return seen;
    lua_CRVSpriteAI* invader = teamInvader();
    if (!invader || invader->isFreeMove()) return seen;
    if (!seen) return invader;
    const float dir = static_cast<float>(m_nDirection);
    // Multiplying by the facing makes the smaller value the one met first: edges 300 and 350 stay
    // in that order facing 1, but become -300 and -350 facing -1, where 350 is the nearer. A tie
    // goes to the seen unit.
    return getNearPosX(invader, 0) * dir < getNearPosX(seen, 0) * dir ? invader : seen;
}

bool CRVSpriteMoveTroop::mustWaitForFillGap(lua_CRVSpriteAI* unit) {
    if (!unit || !unit->isFillGap() || !m_bEnableRegress) return false;
    if (!askForNoWaitStatus(unit)) return true;
    CRVGangUp* t = unit->getTeam();
    CRVGangUp* root = t ? t->getRootTeam() : nullptr;
    if (!root) return false;
    // Uses the filler's own side, which may differ from the mover's. With root x 1000, an army of
    // 10 tiles of 100 and side 1, the end is 500: a filler at 400 gives -100 and is waited for,
    // one at 600 is not.
    const float unitSide = unit->getOffensive() < 0 ? -1.0f : 1.0f;
    const float end = root->getPositionX() - unitSide * armyLength() * 0.5f * tileSize().width;
    return (unit->getPositionX() - end) * unitSide < 0;
}

bool CRVSpriteMoveTroop::mustWaitForTarget(lua_CRVSpriteAI* unit) {
    // A null target counts as one to wait for, so close() turns to confront() when there is no one
    // to approach.
    return !unit || askForWaitingStatus(unit) || unit->isInAir() || mustWaitForFillGap(unit);
}

bool CRVSpriteMoveTroop::isMidBackTarget(lua_CRVSpriteAI* unit) {
    return unit && ((unit->getLocation() & 6) != 0 || (unit->isHero() && unit->getPriorityValue() < 4));
}

bool CRVSpriteMoveTroop::isCloseTargetFarThanDistance(float tiles) {
    lua_CRVSpriteAI* target = getRealCloseTarget();
    lua_CRVSpriteAI* host = getUnit();
    if (!target || !host || mustWaitForTarget(target)) return false;
    // The gap runs along the facing from the host's edge at rx 1 to the target's at rx 0: edges
    // 500 and 700 facing 1 give 200, which is enough for 1.5 tiles of 100.
    return (getNearPosX(target, 0) - getNearPosX(host, 1)) * static_cast<float>(m_nDirection) >=
           tiles * tileSize().width;
}

// --- speed ---

Point CRVSpriteMoveTroop::halfRun(float k) const {
    k = std::clamp(k, 0.0f, 1.0f);
    return m_walkVector + (m_runVector - m_walkVector) * k;
}

Point CRVSpriteMoveTroop::halfRun(float d, float n) const {
    const float span = n * tileSize().width;
    // Up to n tiles the result is the walk, from 2n tiles the run: with n 1.5 and tiles of 100, a
    // distance of 225 gives (225 - 150) / 150 = 0.5. A zero span gives the run and avoids a
    // division by zero.
    return halfRun(span != 0 ? (std::fabs(d) - span) / span : 1.0f);
}

void CRVSpriteMoveTroop::setVariableEaseIn(float seconds) {
    m_fEaseInLength = seconds;
    m_fEaseTime = 0;
    m_velocity = Point();
}

void CRVSpriteMoveTroop::variableSpeed(float distance) {
    float progress = m_fEaseTime;
    float length = m_fEaseInLength;
    // Easing in follows time and easing out follows distance. Distance takes over inside the
    // ease-out range, or everywhere when no ease-in is set, and the cap at 1 keeps full speed
    // farther out. With range 0.4, speed 4 and no minimum, 0.2 tiles left give 0.5 to the power
    // 1.2, about 0.44, so a speed near 1.7.
    if (m_fEaseOutRange > 0 && distance > -1) {
        const float x = distance / tileSize().width;
        if (m_fEaseInLength == 0 || std::fabs(x) <= m_fEaseOutRange) {
            progress = x;
            length = m_fEaseOutRange;
        }
    }
    float s = m_speed.x;
    if (length > 0)
        s = m_minSpeed.x + std::max(m_speed.x - m_minSpeed.x, 0.0f) *
                               std::pow(std::min(std::fabs(progress) / length, 1.0f), 1.2f);
    // The source's speed runs along the facing, the unit's own along its move direction. Facing 1
    // with source 2, own speed 3 and move direction -1 gives -1: the velocity keeps the size 1 and
    // m_nMoveDirection the sign.
    if (m_speedSource) {
        s = static_cast<float>(m_nDirection) * m_speedSource().x + s * static_cast<float>(m_nMoveDirection);
        m_nMoveDirection = signOf(s);
    }
    m_velocity.x = std::fabs(s);
}

float CRVSpriteMoveTroop::checkDistanceToDestn(const Point& from, const Point& to) {
    return std::fabs(to.x - from.x);
}

// Wander steps advance the wander angle; a unit driven far off the left of
// the field dies.
void CRVSpriteMoveTroop::updateByVector(float dt) {
    CRVSpriteMoveVector::updateByVector(dt);
    const float f = getRealMoveSpeedRate();
    m_fEaseTime += dt * f;
    // confront() asks for one step per run, so the angle rests while other handlers work. The rate
    // is 500 to 750 degrees a second: with remainder 4, dt 0.1 and speed rate 1 the angle grows by
    // 60.
    if (m_bWanderStep) {
        const int r = BF_rand();
        m_fWanderAngle =
            std::fmod(m_fWanderAngle + (500.0f + 25.0f * static_cast<float>(r % 11)) * dt * f, 360.0f);
        m_bWanderStep = false;
    }
    lua_CRVSpriteAI* unit = getUnit();
    if (unit && unit->getPositionX() < -1000) unit->kill();
}

// --- the statuses' handlers ---

void CRVSpriteMoveTroop::march() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    unit->turnDirection(side());
    const Point place = unit->getSortiePos(unit->getParent());
    const float dx = place.x - unit->getPositionX();
    const int c = signOf(dx);
    // A place ahead takes a fifth of the walk, because the team's speed is added below; a place
    // behind takes the whole walk to work against that speed. Before easing, walk 3, team speed 2
    // and facing 1 give 0.6 + 2 = 2.6 ahead and -3 + 2 = -1 behind.
    Point v = c == m_nDirection ? m_walkVector * 0.2f : m_walkVector;
    v = variableSpeedInEasePower(v, std::fabs(dx) / tileSize().width, 0.8f);
    const float s = static_cast<float>(c) * v.x + static_cast<float>(m_nDirection) * teamSpeed().x;
    setMoveSpeed(Point(std::fabs(s), v.y));
    m_nMoveDirection = signOf(s);
    m_nMoveStatus = enumMarch;
    // No destination is set here; marking the status as applied lets each request correct the
    // speed to where the place is by then.
    m_nAppliedStatus = enumMarch;
}

void CRVSpriteMoveTroop::moveBack() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit || isBackInTeam()) return;
    if (!unit->isFaceToDirection(side())) unit->turnAround();
    setMoveSpeed(m_walkVector);
    m_fEaseOutRange = 0.4f;
    setMoveToTeam(unit->getSortiePos(nullptr), false, enumMoveBack);
}

void CRVSpriteMoveTroop::fill() {
    lua_CRVSpriteAI* unit = getUnit();
    if (!unit) return;
    if (!unit->isFaceToDirection(side()) && m_nDirection == 1) unit->turnAround();
    setMoveSpeed(halfRun(0.7f));
    m_fEaseOutRange = 0.4f;
    setMoveToTeam(unit->getSortiePos(nullptr), false, enumFill);
    // Comes after setMoveToTeam(), which sets the move direction this choice depends on.
    changeActionToward(0);
    m_pArrivalHandler = static_cast<ArrivalHandler>(&CRVSpriteMoveTroop::fillEnd);
}

void CRVSpriteMoveTroop::fillEnd() {
    // Ends the wait of units held back by mustWaitForFillGap().
    if (lua_CRVSpriteAI* unit = getUnit()) unit->setFillGap(false);
    changeAction(2);
}

void CRVSpriteMoveTroop::prepare() {
    setMoveDestn(nullptr, nullptr, nullptr, enumPrepare);
    m_nMoveDirection = m_nDirection;
    setMoveSpeed(Point(2.5f, 0));
}

bool CRVSpriteMoveTroop::regress(int status) {
    lua_CRVSpriteAI* unit = getUnit();
    lua_CRVSpriteAI* head = teamTargetHead();
    if (!unit || !head || !mustWaitForFillGap(head)) return false;
    fitTargetDirection(head);
    engine::Node* map = mapNode(unit);
    Point p = head->getSortiePos(map);
    // The spot behind the head leaves room for half its width and the whole host: with side 1,
    // place x 1000 and widths 80 and 60 it is 900. A unit at 950 has to fall back, while one at
    // 880 is clear and the caller goes on.
    p.x -= alongSide(head->getCollisionAABB(0).size.width * 0.5f + hostBox().size.width);
    if (alongSide(getPositionInMap(unit).x - p.x) <= 0) return false;
    setMoveSpeed(halfRun(0.7f));
    m_fEaseOutRange = 0.4f;
    // A fall-back asked for again while it runs must not restart the ease-in, which would zero the
    // velocity each time.
    if (!m_bRegressing) {
        m_bRegressing = true;
        setVariableEaseIn(0.2f);
    }
    // Aims past the spot by the arrival threshold, so that stopping this much short still clears
    // it: with side 1, spot 900 and threshold 10 give 890, reached at 900.
    p.x -= alongSide(m_fArrivalThreshold);
    setMoveDestn(map, &p, nullptr, status < 0 ? enumNone : status);
    changeActionToward(0);
    m_pArrivalHandler = static_cast<ArrivalHandler>(&CRVSpriteMoveTroop::regressEnd);
    m_nPendingConfrontDirection = -m_nDirection;
    return true;
}

void CRVSpriteMoveTroop::regressEnd() {
    m_bRegressing = false;
    changeAction(2);
}

void CRVSpriteMoveTroop::close(int status) {
    if (status < 0) status = enumClose;
    // Falling back comes before any approach, and the target is faced before m_nDirection enters
    // the offsets below.
    if (regress(status)) return;
    lua_CRVSpriteAI* unit = getUnit();
    lua_CRVSpriteAI* target = getRealCloseTarget();
    fitTargetDirection(target);
    if (!unit || mustWaitForTarget(target)) {
        confront(status);
        return;
    }
    Point q = getNearPos(target, 0);
    // The stop lies the near confront limit short of the target's near edge: with edge 700, limit
    // 1 and tiles of 100, facing 1 gives 600 and facing -1 gives 800.
    Point off(-static_cast<float>(m_nDirection) * confrontMin() * tileSize().width, 0);
    off = correctForArriveByConfront(off, Point(q.x + off.x, q.y));
    q.x += off.x;
    int towards = 1;
    if (checkIsArrive(getDistanceToDestn(q, true, towards))) {
        changeAction(2);
        return;
    }
    m_bMeasureFromBody = true;
    const float f = q.x - getPositionInMap(unit).x;
    // Beyond 1.5 tiles ahead the speed rises from the walk and reaches the run at 3 tiles. A stop
    // nearer than that, or behind the unit, is walked to.
    setMoveSpeed(f * static_cast<float>(m_nDirection) > 1.5f * tileSize().width ? halfRun(f, 1.5f)
                                                                                : m_walkVector);
    changeAction(0);
    setMoveDestn(mapNode(unit), &q, nullptr, status);
    m_pArrivalHandler = static_cast<ArrivalHandler>(&CRVSpriteMoveTroop::closeEnd);
}

void CRVSpriteMoveTroop::closeEnd() {
    stopMoveDestnAndSpeed();
    changeAction(2);
}

Point CRVSpriteMoveTroop::correctForArriveByConfront(Point off, const Point& q) {
    const float w = tileSize().width;
    const float min = confrontMin() * w, max = confrontMax() * w;
    float a = mapArrivalThreshold();
    // A threshold wider than the confront band could end the move outside it, so it is cut to 1
    // less than the band's width, but not below 0. checkIsArrive() uses the stored value from here
    // on.
    if (a > max - min) a = std::max(max - min - 1, 0.0f);
    m_fArrivalThreshold = a;
    const float dir = static_cast<float>(m_nDirection);
    const float e = -off.x * dir;
    if (e - a > min && e + a < max) return off;
    const Rect box = hostBox();
    // An arrival may come one threshold early, so the stop is moved inside the band by that much
    // and 1 more. With limits 100 and 300 and threshold 10, an approach to 295 becomes 289 and
    // ends at 299 at most; backing away to 100 becomes 111 and ends at 101 at least.
    const bool passed = (q.x - box.getMidX()) * dir <= 0;
    if (!passed && e + a > max) return Point(-dir * (max - a - 1), off.y);
    if (passed && e - a < min) return Point(-dir * (min + a + 1), off.y);
    return off;
}

void CRVSpriteMoveTroop::confront(int status) {
    if (status < 0) status = enumConfront;
    // Stops before regress(), which may set a destination of its own, and before the status is
    // written, so the stop cannot undo either.
    stopMoveDestnAndSpeed();
    if (regress(status)) return;
    m_bWanderStep = true;
    m_nMoveStatus = status;
    m_nAppliedStatus = status;
    if (!confrontPropel()) confrontNormal();
}

bool CRVSpriteMoveTroop::confrontPropel(float a, float b, float x) {
    // A target far enough ahead gets the wide forward arc and no chance of standing still;
    // otherwise confront() goes on to confrontNormal().
    if (!isCloseTargetFarThanDistance(x)) return false;
    confrontCircle(a, b, 0, 0);
    return true;
}

int CRVSpriteMoveTroop::confrontNormal(float x, float c, float d) {
    const lua_CRVSpriteAI* unit = getUnit();
    float backward = x;
    if (m_bRetreat && unit) {
        const float max = static_cast<float>(unit->getMaxHP());
        // Below half HP the backward arc grows: 100 of 400 HP gives e 0.25, so x 0.194 becomes
        // 0.2425, about 87 degrees instead of 70.
        const float e = max > 0 ? 0.5f - static_cast<float>(unit->getHP()) / max : 0;
        if (e > 0) backward = x + x * e;
    }
    return confrontCircle(x, backward, c, d);
}

int CRVSpriteMoveTroop::confrontCircle(float a, float b, float c, float d) {
    const float f = m_fWanderAngle;
    Point v = m_walkVector * 0.3f;
    // Taken over once, so the direction left by a fall-back shapes only the wander that follows
    // it.
    if (m_nPendingConfrontDirection != 0) {
        m_nConfrontDirection = m_nPendingConfrontDirection;
        m_nPendingConfrontDirection = 0;
    }
    bool stand = false;
    // The wander angle falls into a forward arc, a backward arc from 180, or a gap where the unit
    // stands. With a and b 0.194 the arcs run from 0 to about 70 and from 180 to about 250
    // degrees, both ends left out. Where they overlap, the forward arc wins.
    if (f > 0 && f < a * 360) {
        v.x *= std::min(std::fabs(a + 180 - f), 20.0f) / 20;
        m_nMoveDirection = m_nDirection;
        m_bWandering = true;
        stand = m_bStandForward;
        // While the confront direction points away from the facing, the forward arc is walked
        // backward too.
        if (m_nConfrontDirection == -m_nDirection) m_nMoveDirection = -m_nDirection;
    } else if (f > 180 && f < 180 + b * 360) {
        v.x *= std::min(std::fabs(b - f), 20.0f) / 20;
        m_nMoveDirection = -m_nDirection;
        m_bWandering = true;
        stand = m_bStandBackward;
    } else {
        // Runs once on entering a gap, so one draw decides for the whole of the next arc; c and d
        // are chances in percent. Drawn at every call, the unit would flicker between standing and
        // walking.
        if (m_bWandering) {
            m_bWandering = false;
            m_nConfrontDirection = 0;
            m_bStandForward = BF_rand() % 100 < c;
            m_bStandBackward = BF_rand() % 100 < d;
        }
        lua_CRVSpriteAI* near = getNearTarget();
        fitTargetDirection(near);
        lua_CRVSpriteAI* unit = getUnit();
        // A negative result makes the next forward arc go backward. It has to come after the
        // clearing above, or it would be lost.
        if (near && unit && unit->checkOutOfConfrontDistance(near, nullptr) < 0)
            m_nConfrontDirection = -m_nDirection;
        changeAction(2);
        return 0;
    }
    if (stand) {
        changeAction(2);
        return 0;
    }
    setMoveSpeed(v);
    changeActionToward(0);
    return m_nMoveDirection;
}
