/*
 * Runs a fired weapon as a unit of its own that reports to the unit which fired it. Hit visits and
 * target sorting are forwarded through getHost, which yields null once the stored unit id no
 * longer matches, so each forwarding method quietly skips its call then. Targets found by the base
 * search pass through the same-target filter, and attack visits feed the counts behind it. The
 * host and the move destination list are retained here and given back by reset, onExit or the
 * destructor. Born and death notices go out around the base class's action handling.
 */
#include "src/battle/units/CRVSpriteWeapon.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteFightModule.h"
#include "src/battle/units/CRVSpriteMoveVector.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using engine::Point;

namespace {

constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;
constexpr int kActionDisappear = 32;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kAngleEpsilon = 1.1920929e-7f;

} // namespace

CRVSpriteWeapon::~CRVSpriteWeapon() {
    releaseMembers();
}

engine::Object* CRVSpriteWeapon::copyWithZone(engine::CopyZone* zone) {
    return copyAs<CRVSpriteWeapon>(zone);
}

// Each pointer is nulled after its release, so the destructor can run this again after onExit
// without releasing twice.
void CRVSpriteWeapon::releaseMembers() {
    if (m_pHost) m_pHost->release();
    m_pHost = nullptr;
    m_lHostID = 0;
    if (m_pMoveDestn) m_pMoveDestn->release();
    m_pMoveDestn = nullptr;
}

// --- host ---

void CRVSpriteWeapon::setHost(lua_CRVSpriteAI* host) {
    ENGINE_ASSERT(host != nullptr, "");
    if (!host) return;
    m_lHostID = host->getUnitID();
    // The id was noted from the host just above; getHost compares the two, so pointer and id must
    // change together.
    replaceRetained(m_pHost, host);
}

lua_CRVSpriteAI* CRVSpriteWeapon::getHost() const {
    return m_pHost && m_pHost->getUnitID() == m_lHostID ? m_pHost : nullptr;
}

void CRVSpriteWeapon::injuredVisit(lua_CRVSpriteAI* target, float value, int) {
    // The caller's last argument is ignored; the host gets the serial stored at firing, which ties
    // the hit to the attack that launched the weapon.
    if (lua_CRVSpriteAI* host = getHost()) host->injuredVisit(target, value, m_nAttackSerial);
}

void CRVSpriteWeapon::attackVisit(lua_CRVSpriteAI* target, float value, int) {
    if (lua_CRVSpriteAI* host = getHost()) host->attackVisit(target, value, m_nAttackSerial);
    // Runs after the host's visit and also without a host, so the target's HP is read as that
    // visit left it.
    recordSameTarget(target);
}

void CRVSpriteWeapon::sortTargetFromEye(CRVSpriteTargetList* list, int count,
                                        const CRVSpriteTargetList::SortParam* param) {
    if (lua_CRVSpriteAI* host = getHost()) host->sortTargetFromEye(list, count, param);
}

// Null means the search found nothing. The filter may still return a list with no units in it when
// all those found have reached the limit, so callers have to handle both results.
CRVSpriteTargetList* CRVSpriteWeapon::getTargetFromEye(int count,
                                                       const CRVSpriteTargetList::SortParam* param) {
    CRVSpriteTargetList* list = lua_CRVSpriteAI::getTargetFromEye(count, param);
    if (!list || list->empty()) return nullptr;
    return filterSameTarget(list);
}

CRVSpriteTargetList* CRVSpriteWeapon::getSpecifyTarget(const Point* rt, const Point* lb, bool) {
    // The eye check is always on for a weapon, whatever the caller passes.
    return lua_CRVSpriteAI::getSpecifyTarget(rt, lb, true);
}

void CRVSpriteWeapon::setMoveDestnSprite(CRVSpriteTargetList* list) {
    if (!list) {
        // The list object is kept for the next call; releaseMembers is what gives it up.
        if (m_pMoveDestn) m_pMoveDestn->clean();
        return;
    }
    if (!m_pMoveDestn) {
        m_pMoveDestn = CRVSpriteTargetManager::share()->get();
        m_pMoveDestn->retain();
    }
    m_pMoveDestn->add(list);
}

Point CRVSpriteWeapon::getSortiePos(engine::Node*) {
    return m_pFight ? m_pFight->getWeaponPosition() : getPosition();
}

// --- actions ---

void CRVSpriteWeapon::changeAction(int actionId) {
    if (!enableChangeAction(actionId)) return;
    // Observers, the death plug-in or the base class may drop the last outside reference, so this
    // one keeps the weapon alive until the method returns.
    engine::RefPtr<CRVSpriteWeapon> keep(this);
    if (actionId == kActionBorn) {
        // Posted before the base class switches the action, so observers still see the weapon in
        // its previous one.
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::WeaponBorn, this);
    } else if (actionId == kActionDeath) {
        CRVSpriteConfigItem* item = getConfigItem();
        const std::string plugin = item ? item->getString("sDeathPlugin", getLevel(), "") : std::string();
        if (!plugin.empty()) addPlugin(this, nullptr, this, plugin);
    }
    lua_CRVSpriteAI::changeAction(actionId);
}

void CRVSpriteWeapon::onActionFinish(engine::Node* node, int actionId) {
    engine::RefPtr<CRVSpriteWeapon> keep(this);
    if (actionId == kActionDisappear)
        m_bDisappear = true;
    else if (actionId == kActionDeath)
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::WeaponDeath, this);
    lua_CRVSpriteAI::onActionFinish(node, actionId);
}

// --- visibility, angle and distance ---

void CRVSpriteWeapon::recover() {
    lua_CRVSpriteAI::recover();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    const int level = getLevel();
    const float scale = item->getFloat("fAnimationScale", level, 0.7f);
    // Multiplies the scale that the base recover leaves: 1.0 becomes 0.7 when the setting is
    // absent.
    setScaleX(getScaleX() * scale);
    setScaleY(getScaleY() * scale);
    const bool visible = item->getBool("bDefaultVisible", 1, true);
    const float hiddenAngle = item->getFloat("fDefaultAngleInHide", level, 0);
    // A weapon with a non-zero hidden angle stays invisible here even if its default is visible.
    setVisible(visible && hiddenAngle == 0);
    m_bEnableOutOfDistance = item->getBool("bEnableOutOfDistance", 1, false);
}

void CRVSpriteWeapon::onEnter() {
    initDefaultAngle();
    lua_CRVSpriteAI::onEnter();
}

// Settles the angle and jitter, then rotates the weapon and shifts it by the jitter. An angle of
// zero leaves both untouched and draws no random number, which matters to anything sharing the
// battle generator.
void CRVSpriteWeapon::initDefaultAngle() {
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    const int level = getLevel();
    float angle = item->getFloat("fDefaultAngleInHide", level, item->getFloat("fDefaultAngle", level, 0));
    if (std::fabs(angle) < kAngleEpsilon) return;
    const float spread = item->getFloat("fAngleFloat", level, -1);
    float jitter = 0;
    if (spread < 0) {
        // Gives -5 to 5 in steps of 0.5. The base angle is raised to at least 6 first, so the
        // result never falls below 1: a configured 3 with jitter -5 gives 6 - 5 = 1.
        jitter = static_cast<float>(BF_rand() % 21) * 0.5f - 5;
        angle = std::max(angle, 6.0f) + jitter;
    } else if (spread > 0.1f) {
        const float step = spread / 10;
        // Draws from -spread to about +spread in steps of a tenth of the spread. With spread 4 the
        // step is 0.4, and a draw of 5 gives 2 - 4 = -2.
        jitter = step * static_cast<float>(BF_rand() % (static_cast<int>(2 * spread / step) + 1)) - spread;
        angle = std::max(angle, jitter + 1) + jitter;
    } else {
        // A spread from 0 to 0.1 is used directly as the jitter; the angle stays as configured and
        // nothing is drawn.
        jitter = spread;
    }
    // Has to be measured before setRotation, since the tilt would change the box.
    const float halfWidth = getCollisionAABB(0).size.width / 2; // of the untilted box
    setRotation(transNumByAttackDir(-angle));
    const float radians = jitter * kDegreesToRadians;
    // The shift follows the jitter, not the whole angle. With a half width of 40 and a jitter of 5
    // degrees it is about -0.15 across, mirrored by attack direction, and 3.5 up.
    setPosition(getPosition() + Point(transNumByAttackDir(std::cos(radians) * halfWidth - halfWidth),
                                      std::sin(radians) * halfWidth));
}

bool CRVSpriteWeapon::isOutOfDistance() {
    // The order decides: permission to fly on beats the out-of-distance flag, and the flag beats
    // the move module.
    if (m_bEnableOutOfDistance) return false;
    if (m_bOutOfDistance) return true;
    if (m_pMove) return m_pMove->isOutOfDistance();
    engine::Node* map = CRVTMXTiledMap::share();
    if (!map) map = getParent();
    const Point point = getPlugIn(0) ? getPlugInPositionInNode(0, map) : getPosition();
    return point.y < 0;
}

// --- life cycle ---

void CRVSpriteWeapon::reset() {
    lua_CRVSpriteAI::reset();
    // Must come before m_lHostID is zeroed, because the entry is looked up by that id. It covers a
    // weapon that was to clear the counts at its first hit but never hit.
    if (m_bClearSameTarget) eraseHostEntry();
    m_nSameTargetLimit = 0;
    m_bArmed = false;
    m_bClearSameTarget = false;
    m_bDisappear = false;
    m_bOutOfDistance = false;
    m_nAttackSerial = 0;
    if (m_pHost) m_pHost->release();
    m_pHost = nullptr;
    m_lHostID = 0;
    setMoveDestnSprite(nullptr);
}

// While the battle's layer is on stage the weapon is only being detached.
void CRVSpriteWeapon::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseMembers();
    lua_CRVSpriteAI::onExit();
}
