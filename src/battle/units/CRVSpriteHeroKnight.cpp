#include "src/battle/units/CRVSpriteHeroKnight.h"

#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include "engine/armature/Bone.h"

namespace {

constexpr const char* kSaddleBone = "Saddle";
constexpr const char* kMountGear = "PonyBlue";

} // namespace

CRVSpriteHeroKnight::~CRVSpriteHeroKnight() {
    releaseMembers();
}

engine::Object* CRVSpriteHeroKnight::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteHeroKnight>(zone);
}

void CRVSpriteHeroKnight::initConfig(const std::string& name) {
    CRVSpriteHero::initConfig(name);
    m_dismountActions.clear();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!item) return;
    for (const std::string& action : item->getListString("lsDownFromMount", 1, {})) {
        const int id = CRVActionEvent::share()->get(action);
        if (id != -1) m_dismountActions.insert(id);
    }
}

void CRVSpriteHeroKnight::onInitModule() {
    lua_CRVSpriteRole::onInitModule();
    initMount();
}

// Without a mount the knight is dressed with its pony, whose gear puts the
// mount on through addProperty.
void CRVSpriteHeroKnight::initMount() {
    if (!m_pMount) dressGear(kMountGear);
}

void CRVSpriteHeroKnight::addProperty(const std::string&, const std::string& prop) {
    setMount(nullptr);
    lua_CRVSpriteAI* mount = CRVSpriteCatch::share()->getProp(prop, -1, true);
    if (!mount) return;
    mount->setHost(this);
    setMount(mount);
    playAction("Standby");
    rideMount();
}

void CRVSpriteHeroKnight::deleteProperty(const std::string&) {
    setMount(nullptr);
}

void CRVSpriteHeroKnight::setMount(lua_CRVSpriteAI* prop) {
    if (prop == m_pMount) return;
    if (prop) prop->retain();
    if (m_pMount) {
        m_pMount->trashNow();
        m_pMount->release();
    }
    m_pMount = prop;
}

int CRVSpriteHeroKnight::saddleZOrder() {
    if (!m_pSaddle) m_pSaddle = getBone(kSaddleBone);
    return m_pSaddle ? m_pSaddle->getZOrder() : 0;
}

void CRVSpriteHeroKnight::rideMount() {
    if (!m_pMount) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(m_pMount);
    m_pMount->removeFromParentAndCleanup(false);
    const int z = saddleZOrder();
    addChild(m_pMount, z == 0 ? -1 : z);
    m_pMount->setScale(1);
    m_pMount->setPosition(engine::Point(0, 0));
    m_bDismounted = false;
}

void CRVSpriteHeroKnight::downFromMount(int) {
    if (!m_pMount) return;
    engine::RefPtr<lua_CRVSpriteAI> keep(m_pMount);
    engine::Node* from = m_pMount->getParent();
    const engine::Point world =
        from ? from->convertToWorldSpace(m_pMount->getPosition()) : m_pMount->getPosition();
    m_pMount->removeFromParentAndCleanup(false);
    m_pMount->setOffensive(getOffensive());
    m_pMount->setAttackDirection(getAttackDirection());
    if (engine::Node* parent = getParent()) {
        parent->addChild(m_pMount, getZOrder() - 1);
        m_pMount->setPosition(parent->convertToNodeSpace(world));
    }
    const float factor = lua_RVBattleField::m_fRoleScale * getHeroScale();
    m_pMount->setScaleX(m_pMount->getScaleX() * factor);
    m_pMount->setScaleY(m_pMount->getScaleY() * factor);
    m_bDismounted = true;
}

void CRVSpriteHeroKnight::checkDownFromMount(int actionId) {
    if (m_dismountActions.count(actionId)) {
        if (!m_bDismounted) downFromMount(actionId);
    } else if (m_bDismounted) {
        rideMount();
    }
}

void CRVSpriteHeroKnight::changeAction(int actionId) {
    if (m_pMount && m_pMount->getZOrder() < 0 && saddleZOrder() > 0 && m_pMount->getParent() == this)
        reorderChild(m_pMount, saddleZOrder());
    if (!enableChangeAction(actionId)) return;
    CRVSpriteHero::changeAction(actionId);
    if (!m_pMount) return;
    checkDownFromMount(actionId);
    m_pMount->changeAction(actionId);
}

void CRVSpriteHeroKnight::onActionFinish(engine::Node* node, int actionId) {
    if (m_bDismounted) rideMount();
    CRVSpriteHero::onActionFinish(node, actionId);
}

// --- the mount follows the rider ---

void CRVSpriteHeroKnight::setActive(bool active) {
    CRVSpriteHero::setActive(active);
    if (m_pMount) m_pMount->setActive(active);
}

bool CRVSpriteHeroKnight::playAction(const std::string& movement) {
    const bool played = CRVSpriteHero::playAction(movement);
    if (m_pMount) m_pMount->playAction(movement);
    return played;
}

void CRVSpriteHeroKnight::setAnimationRate(float rate) {
    CRVSpriteHero::setAnimationRate(rate);
    if (m_pMount) m_pMount->setAnimationRate(rate);
}

void CRVSpriteHeroKnight::setVisible(bool visible) {
    CRVSpriteHero::setVisible(visible);
    if (m_pMount) m_pMount->setVisible(visible);
}

bool CRVSpriteHeroKnight::setPause(bool pause) {
    const bool accepted = CRVSpriteHero::setPause(pause);
    if (accepted && m_pMount) m_pMount->setPause(pause);
    return accepted;
}

// --- life cycle ---

void CRVSpriteHeroKnight::recover() {
    CRVSpriteHero::recover();
    initMount();
    if (m_pMount) m_pMount->recover();
    rideMount();
}

void CRVSpriteHeroKnight::reset() {
    CRVSpriteHero::reset();
    releaseMembers();
    m_bDismounted = false;
}

void CRVSpriteHeroKnight::trashNow() {
    setMount(nullptr);
    lua_CRVSpriteRole::trashNow();
}

void CRVSpriteHeroKnight::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseMembers();
    CRVSpriteHero::onExit();
}

// The pony lets go of its rider too: each holds the other.
void CRVSpriteHeroKnight::releaseMembers() {
    lua_CRVSpriteAI* mount = m_pMount;
    m_pMount = nullptr;
    if (!mount) return;
    mount->setHost(nullptr);
    mount->release();
}

// A knight the pool drops, or one taken off the map with clean-up, parts
// from its pony; a knight taken again from the pool is dressed anew.
void CRVSpriteHeroKnight::cleanup() {
    releaseMembers();
    CRVSpriteHero::cleanup();
}
