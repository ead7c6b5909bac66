/*
 * Gives a weapon a trail node that is its sibling rather than its child. The trail is created when
 * initialisation finishes, joins the weapon's parent at the Born action, and is then moved by each
 * setPosition call. Because the parent holds it separately, it must be taken out explicitly: at
 * the end of the death fade, on leaving the stage, or in the destructor. Trail settings come from
 * a separate config item, looked up again by its stored name when the trail is placed.
 */
#include "src/battle/units/CRVSpriteWeaponTrail.h"

#include "engine/base/Assert.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVUnitTrailMaker.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <cmath>

namespace {

constexpr int kActionDeath = 3;
constexpr int kActionBorn = 4;

} // namespace

CRVSpriteWeaponTrail::~CRVSpriteWeaponTrail() {
    removeTrail();
}

engine::Object* CRVSpriteWeaponTrail::copyWithZone(engine::CopyZone* zone) {
    return copyAs<CRVSpriteWeaponTrail>(zone);
}

CRVSpriteConfigItem* CRVSpriteWeaponTrail::trailItem() const {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(0);
    return set && !m_sTrailItem.empty() ? set->find(m_sTrailItem) : nullptr;
}

void CRVSpriteWeaponTrail::onFinishInit() {
    CRVSpriteWeapon::onFinishInit();
    initTrail();
}

void CRVSpriteWeaponTrail::initTrail() {
    // An existing trail is kept, so a changed level or "sTrail" takes effect only after
    // removeTrail.
    if (m_pTrail) return;
    CRVSpriteConfigItem* weaponItem = getConfigItem();
    m_sTrailItem = weaponItem ? weaponItem->getString("sTrail", getLevel(), "") : std::string();
    CRVSpriteConfigItem* item = trailItem();
    if (!item) return;
    const int level = getLevel();
    CRVTrailParams params;
    params.fade = item->getFloat("fFadeTime", level, 0.5f);
    params.minSegment = item->getFloat("fSegments", level, -1);
    params.width = item->getFloat("fWidth", level, -1);
    params.color = item->getColor3B("c3bColo", 1, engine::kWhite3B);
    params.file = item->getString("sFile", level, "");
    m_pTrail = CRVUnitTrailMaker::shared()->createTrail(params);
    if (!m_pTrail) return;
    // Nothing else holds the trail until placeTrail adds it to a parent, so this reference keeps
    // it alive.
    m_pTrail->retain();
    const float sign = getScaleX() < 0 ? -1.0f : 1.0f;
    // Takes the weapon's facing from the sign of its scale and keeps the trail's own size: -2 on
    // the weapon and 0.5 on the trail give -0.5.
    m_pTrail->setScaleX(sign * std::fabs(m_pTrail->getScaleX()));
}

void CRVSpriteWeaponTrail::removeTrail() {
    if (!m_pTrail) return;
    m_pTrail->removeFromParentAndCleanup(false);
    m_pTrail->release();
    m_pTrail = nullptr;
}

void CRVSpriteWeaponTrail::placeTrail() {
    engine::Node* parent = getParent();
    ENGINE_ASSERT(parent != nullptr, "changeAction ! no parents when borning?");
    if (!parent) return;
    CRVSpriteConfigItem* item = trailItem();
    const int zIndex = item ? item->getInt("nRelativeZIndex", 1, 0) : 0;
    const int plugIn = item ? item->getInt("nPluginPositionIndex", getLevel(), 0) : 0;
    parent->addChild(m_pTrail, getZOrder() + zIndex);
    const engine::Point point = getPlugInPositionInNode(plugIn, parent);
    m_pTrail->setPosition(point);
    // Fixes the gap once, at birth. A weapon at (100, 50) with its point at (80, 55) stores (20,
    // -5); moving to (110, 50) then puts the trail at (90, 55). Later rotation does not update the
    // gap.
    m_trailOffset = getPosition() - point;
}

void CRVSpriteWeaponTrail::changeAction(int actionId) {
    // The parent check prevents a second Born action from adding the trail twice. The weapon must
    // already have a parent here.
    if (m_pTrail && actionId == kActionBorn && !m_pTrail->getParent()) placeTrail();
    if (m_pTrail && actionId == kActionDeath) {
        CRVSpriteConfigItem* item = getConfigItem();
        // Only hidden at death; the node stays in the parent until the fade-out finishes or the
        // weapon exits.
        if (!(item && item->getBool("bVisibleWhenDeath", 1, false))) m_pTrail->setVisible(false);
    }
    CRVSpriteWeapon::changeAction(actionId);
}

void CRVSpriteWeaponTrail::setPosition(const engine::Point& position) {
    CRVSpriteWeapon::setPosition(position);
    // Runs after the base call but uses the requested position, so the trail follows the argument
    // rather than reading the weapon back.
    if (m_pTrail) m_pTrail->setPosition(position - m_trailOffset);
}

void CRVSpriteWeaponTrail::onDeadFadeOutFinish() {
    removeTrail();
    CRVSpriteWeapon::onDeadFadeOutFinish();
}

// While the battle's layer is on stage the weapon is only being detached.
void CRVSpriteWeaponTrail::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) removeTrail();
    CRVSpriteWeapon::onExit();
}
