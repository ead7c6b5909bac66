/*
 * Keeps a ground shadow under a battle unit. createShadow binds the host, fits the node to the
 * host's width and adds the sprite; from then on update copies the host's x each frame and shrinks
 * the sprite with the host's height above the shadow. A decoration is either a child of the shadow
 * or a sibling of the host, and in the second case position, visibility and z order have to be
 * passed on to it explicitly. Host and decoration are retained, and released on replacement or
 * destruction.
 */
#include "src/battle/army/CRVShadow.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"

#include <algorithm>

namespace {

// A host that has this plug-in point is followed by update, which also reads the point's height as
// the lift.
constexpr int kShadowPlugIn = 40;

// Zero stands for no map: fitScale then leaves the scale alone, and a zero height makes riseFactor
// answer 1.
float tileWidth() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().width : 0.0f;
}

float tileHeight() {
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    return map ? map->getTileSize().height : 0.0f;
}

// A point of the node's parent space in the target node's space.
engine::Point parentPointIn(engine::Node* node, const engine::Point& point, engine::Node* target) {
    // Without a parent the point counts as a world point already, and without a target the result
    // stays in world space.
    engine::Node* parent = node->getParent();
    const engine::Point world = parent ? parent->convertToWorldSpace(point) : point;
    return target ? target->convertToNodeSpace(world) : world;
}

} // namespace

CRVShadow::~CRVShadow() {
    trashDecoration();
    if (m_pHost) m_pHost->release();
}

CRVShadow* CRVShadow::createShadow(lua_CRVSpriteAI* host, const std::string& frameName) {
    auto* shadow = new CRVShadow();
    if (!shadow->init()) {
        delete shadow;
        return nullptr;
    }
    shadow->autorelease();
    shadow->setContentSize(engine::Size(100, 100));
    shadow->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The host comes first because fitScale and initShadow both read it, and the size and anchor
    // above are what initShadow centres the sprite with.
    shadow->setHost(host);
    shadow->fitScale();
    shadow->initShadow(frameName);
    shadow->setActive(true);
    return shadow;
}

void CRVShadow::setHost(lua_CRVSpriteAI* host) {
    if (host == m_pHost) return;
    if (host) host->retain();
    if (m_pHost) m_pHost->release();
    m_pHost = host;
}

void CRVShadow::initShadow(const std::string& frameName) {
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
    // Without the frame the shadow stays a bare node: following is not switched on and the string
    // tag is not set.
    if (!frame) return;
    m_pShadowSprite = engine::Sprite::createWithSpriteFrame(frame);
    if (!m_pShadowSprite) return;
    m_pShadowSprite->setPosition(getAnchorPointInPoints());
    addChild(m_pShadowSprite);
    m_fBaseScale = 1.0f;
    if (m_pHost) {
        m_bFollowHost = m_pHost->getPlugIn(kShadowPlugIn) != nullptr;
        setStringTag(m_pHost->getName() + "_Shadow");
    }
}

void CRVShadow::fitScale() {
    const float tile = tileWidth();
    if (!m_pHost || tile <= 0) return;
    // A collision box 50 wide on a tile 100 wide gives 0.6, so the 100-wide node covers the box
    // with a fifth to spare.
    m_fWidthScale = m_pHost->getCollisionAABB(0).size.width / tile * 1.2f;
    setScaleX(m_fWidthScale);
    setScaleY(m_fWidthScale);
}

void CRVShadow::setActive(bool active) {
    m_bActive = active;
    if (m_pDecorate) m_pDecorate->setActive(active);
}

void CRVShadow::changeAction(int actionId) {
    if (m_pDecorate && m_pDecorate->getActive()) m_pDecorate->changeAction(actionId);
}

void CRVShadow::showSunShadow(bool show) {
    if (m_pShadowSprite) m_pShadowSprite->setVisible(show);
}

void CRVShadow::setDoubleShadow(int type) {
    if (!m_pShadowSprite) return;
    engine::Sprite* second = engine::Sprite::createWithSpriteFrame(m_pShadowSprite->displayFrame());
    if (!second) return;
    second->setPosition(m_pShadowSprite->getPosition());
    addChild(second);
    // Other types just lay a second copy of the same frame over the first, which darkens it.
    if (type != 1) return;
    // 0.07 tile heights up on the map, in this node's space.
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) {
        // Converting two map points and subtracting them leaves a pure offset, free of where the
        // map and this node stand.
        const engine::Point base = convertToNodeSpace(map->convertToWorldSpace(engine::Point()));
        const engine::Point up =
            convertToNodeSpace(map->convertToWorldSpace(engine::Point(0, 0.07f * tileHeight())));
        second->setPosition(second->getPosition() + (up - base));
    }
    m_pShadowSprite->setOpacity(200);
    // update multiplies its factor by this value; without it the next frame would overwrite the
    // 0.8 set below.
    m_fBaseScale = 0.8f;
    m_pShadowSprite->setScale(0.8f);
    second->setScaleY(1.25f);
    second->setOpacity(50);
}

// The shadow's own size type and the unit's size multiply: with a big scale of 1.5, both being 2
// gives 2.25. A missing configuration section gives 1.
float CRVShadow::getShadowScale(lua_CRVSpriteAI* unit) const {
    CRVSpriteConfig* global = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* scene = global ? global->find("Scene") : nullptr;
    if (!scene) return 1.0f;
    const float big = scene->getFloat("fBigShadowScale", 1.0f);
    const float small = scene->getFloat("fSmallShadowScale", 1.0f);
    float scale = m_nSizeType == 2 ? big : m_nSizeType == 1 ? small : 1.0f;
    if (unit) {
        if (unit->getNpcSize() == 2)
            scale *= big;
        else if (unit->getNpcSize() == 1)
            scale *= small;
    }
    return scale;
}

void CRVShadow::addDecorate(const std::string& name, int type, int zOffset) {
    // A unit of the plugin's configuration, made from its template.
    lua_CRVSpriteAI* plugin = lua_CRVSpriteAI::createFromConfig(name);
    if (!plugin) return;
    setDecorate(plugin, type, zOffset);
}

void CRVShadow::setDecorate(lua_CRVSpriteAI* decoration, int type, int zOffset) {
    if (decoration == m_pDecorate) return;
    // Retained before the old decoration is torn down, so the new one cannot be lost on the way.
    if (decoration) decoration->retain();
    trashDecoration();
    m_pDecorate = decoration;
    m_nDecorateType = type;
    m_nDecorateZ = zOffset;
    // The other placement waits for onEnter, so such a decoration has to be set before the shadow
    // enters the scene.
    if (decoration && type == DecorateToShadow) addChild(decoration, 1);
}

void CRVShadow::trashDecoration() {
    if (!m_pDecorate) return;
    lua_CRVSpriteAI* old = m_pDecorate;
    // The member is cleared first, so a call that comes back here during the teardown finds no
    // decoration. The reference is dropped last, as both steps before it still use the unit.
    m_pDecorate = nullptr;
    old->trashUnitNow();
    old->removeFromParentAndCleanup(true);
    old->release();
}

bool CRVShadow::isDecorateToHostParent() const {
    return m_pDecorate && m_nDecorateType == DecorateToHostParent;
}

void CRVShadow::onEnter() {
    CRVUnitShadow::onEnter();
    scheduleUpdate();
    // Placement waits for the next scheduler step, since adding a sibling of the host during
    // onEnter could alter a child list that is being walked.
    if (isDecorateToHostParent() && lua_RVBattleField::m_pShareBattleField && m_pHost && m_pHost->getParent())
        scheduleOnce(schedule_selector(CRVShadow::placeDecorationInHostParentStep), 0.0f);
}

void CRVShadow::placeDecorationInHostParentStep(float) {
    placeDecorationInHostParent();
}

void CRVShadow::placeDecorationInHostParent() {
    // Checked again because a step has passed since scheduling. The parent check also stops a
    // second placement, which would multiply the scale once more.
    if (!isDecorateToHostParent() || !m_pHost || !m_pHost->getParent() || m_pDecorate->getParent()) return;
    m_pHost->getParent()->addChild(m_pDecorate, m_pHost->getZOrder() + m_nDecorateZ);
    const float scale = getShadowScale(m_pHost);
    m_pDecorate->setScaleX(m_pDecorate->getScaleX() * scale);
    // Height grows less than width: a scale of 1.5 widens the decoration by 1.5 but raises it only
    // by 1.25.
    m_pDecorate->setScaleY(m_pDecorate->getScaleY() * std::min(scale, 1.25f));
}

void CRVShadow::onExit() {
    unscheduleUpdate();
    CRVUnitShadow::onExit();
}

void CRVShadow::setPosition(const engine::Point& position) {
    CRVUnitShadow::setPosition(position);
    // The coordinates are handed on unconverted, so the decoration lines up when the shadow and
    // the host share a parent.
    if (isDecorateToHostParent() && m_pDecorate->getParent()) m_pDecorate->setPosition(position);
}

void CRVShadow::setVisible(bool visible) {
    CRVUnitShadow::setVisible(visible);
    if (isDecorateToHostParent() && m_pDecorate->getParent()) m_pDecorate->setVisible(visible);
}

void CRVShadow::updateZOrder() {
    if (!isDecorateToHostParent() || !m_pHost) return;
    engine::Node* parent = m_pDecorate->getParent();
    // The offset is relative to the host: z order 20 with an offset of -1 puts the decoration at
    // 19, just behind it.
    if (parent) parent->reorderChild(m_pDecorate, m_pHost->getZOrder() + m_nDecorateZ);
}

float CRVShadow::riseFactor(float rise, float lift, float tileHeight) {
    if (tileHeight <= 0) return 1.0f;
    // Lift counts only beyond 0.4 of a tile. With tile height 100, rise 200 and lift 60 the sum is
    // 220, and 1 - 2.2 * 0.12 gives 0.736.
    const float factor = 1.0f - (rise + std::max(0.0f, lift - 0.4f * tileHeight)) / tileHeight * 0.12f;
    return std::max(factor, 0.2f);
}

void CRVShadow::update(float) {
    if (!m_bActive || !m_bFollowHost || !m_pHost) return;
    if (!getParent() || !m_pHost->getParent()) return;
    const engine::Point position = parentPointIn(m_pHost, m_pHost->getPosition(), getParent());
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (lua_RVBattleField::m_pShareBattleField && m_pShadowSprite && m_pShadowSprite->isVisible()) {
        // The shadow's y is not moved with the host, so the gap between the two is the rise: a
        // host at 300 over a shadow at 220 gives 80.
        const float rise = position.y - getPosition().y;
        const engine::Point hostOnMap = parentPointIn(m_pHost, m_pHost->getPosition(), map);
        const float lift = m_pHost->getPlugInPositionInNode(kShadowPlugIn, map).y - hostOnMap.y;
        const float factor = riseFactor(rise, lift, tileHeight());
        // Set on the sprite, not the node, so the width scale from fitScale still applies on top.
        m_pShadowSprite->setScaleX(factor * m_fBaseScale);
        m_pShadowSprite->setScaleY(factor * m_fBaseScale);
    }
    setPosition(engine::Point(position.x, getPosition().y));
}
