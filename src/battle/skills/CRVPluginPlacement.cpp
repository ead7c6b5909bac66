// Where a plugin goes as it is added: the probability, overlay and
// continue rules, the placement by plugin type, the inset point on the
// target, the position offset, the random zones and the size fit.
#include "src/battle/skills/CRVPlugin.h"

#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using engine::Point;
using engine::Size;

namespace {

// Takes the plugin off whatever held it, so that a placement never makes
// a second parent.
void detach(engine::Node* node) {
    // The cleanup flag stays false, since the node is only changing parents and goes on being
    // used.
    if (node->getParent()) node->removeFromParentAndCleanup(false);
}

} // namespace

// The order is roll, target and host, overlay rule, placement, zones. True means the plugin now
// has a parent; on each false path it has been trashed, so the caller must not use it afterwards.
bool CRVPlugin::inset(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    // A probability of 100 draws no random number, other values draw one. With 30, remainders 0 to
    // 29 go on and 30 to 99 stop.
    const bool goesOn = m_nProbability == 100 || BF_rand() % 100 < m_nProbability;
    if (!goesOn) {
        trashNow();
        return false;
    }
    // Set before the overlay and continue checks, which both look at getTarget(). With
    // m_nRelateTarget 0 the stored target is null, so the overlay check passes at once, yet the
    // placement still uses the target handed in.
    setTarget(m_nRelateTarget != 0 ? target : nullptr);
    setHost(host);
    if (!checkOverlay()) {
        // A refused plugin can still prolong the one already there. This has to come before
        // trashNow, because the lookup uses this plugin's name, target and host id.
        checkContinue();
        trashNow();
        return false;
    }
    const bool placed = placeByType(host, target, point);
    // Runs after the placement, because it shifts the position that the placement has just set.
    applyPlacementZones();
    // A plugin that found no place goes back to the pool rather than
    // living on without a parent.
    if (!placed) trashNow();
    return placed;
}

// Type 0 hangs the plugin on the target or one of its parts; types 1 to 4 share toLayer and differ
// in the parent they pass. An unknown type places nothing, so inset trashes the plugin.
bool CRVPlugin::placeByType(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    switch (m_nPluginType) {
    case 0:
        return toTarget(host, target, point);
    case 1:
        return toMap(host, target, point);
    case 2:
        return toUI(host, target, point);
    case 3:
        return toScene(host, target, point);
    case 4:
        return toTargetParent(host, target, point);
    default:
        return false;
    }
}

// Missing values count as zero points: the position then stays and the rotation becomes 0. Three
// random numbers are drawn either way, two for the position and one for the angle.
void CRVPlugin::applyPlacementZones() {
    CRVSpriteConfigItem* item = getConfigItem();
    const int level = getLevel();
    const Point assign = item ? item->getPoint("ptAssignPos", level, Point()) : Point();
    const Point zone = item ? item->getPoint("ptPosZone", level, Point()) : Point();
    const Point angle = item ? item->getPoint("ptAngleZone", level, Point()) : Point();
    const Point offset = tilesToPixels(assign);
    setPosition(Point(getPositionX() + offset.x, getPositionY() + offset.y));
    randPosition(zone);
    randAngle(angle);
}

// Form 0 refuses when the target has a plugin of this name, form 2 when another host cast one, and
// other forms let plugins pile up. Under form 2, with one from host 7 recorded, a second from host
// 7 passes if it is the only caster there, and one from host 9 is refused.
bool CRVPlugin::checkOverlay() const {
    lua_CRVSpriteAI* target = getTarget();
    if (!target) return true;
    CRVPluginManager* manager = CRVPluginManager::share();
    switch (m_nOverlayForm) {
    case 0:
        return manager->getPluginInTarget(getName(), target, PluginSelector::any()) == nullptr;
    case 2:
        return manager->getPluginInTarget(getName(), target, PluginSelector::notByHost(m_nHostID)) == nullptr;
    default:
        return true;
    }
}

// Called on the refused newcomer; continues() runs on the first recorded plugin of the same name
// that the form selects. Forms other than 1, 2 and 3 prolong nothing.
void CRVPlugin::checkContinue() const {
    lua_CRVSpriteAI* target = getTarget();
    if (!target) return;
    PluginSelector selector;
    switch (m_nContinueForm) {
    case 1:
        selector = PluginSelector::any();
        break;
    case 2:
        selector = PluginSelector::notByHost(m_nHostID);
        break;
    case 3:
        selector = PluginSelector::byHost(m_nHostID);
        break;
    default:
        return;
    }
    if (CRVPlugin* found = CRVPluginManager::share()->getPluginInTarget(getName(), target, selector))
        found->continues();
}

// --- placements ---

bool CRVPlugin::toTarget(lua_CRVSpriteAI*, lua_CRVSpriteAI* target, const Point*) {
    if (!target) {
        ENGINE_ASSERT(false, "to target but target is null");
        return false;
    }
    engine::Node* parent = target;
    Point position;
    // On the surface, the plugin is a child of the target at a computed point. Otherwise it hangs
    // on the shoot point (index -2) or the indexed part, at that node's origin, since position
    // stays zero.
    if (m_bInsetOnSurface) {
        position = addPositionOffset(getInsetPoint(target, target), target);
    } else {
        parent = m_nPluginPositionIndex == -2
                     ? static_cast<engine::Node*>(target->getShootPoint(0))
                     : static_cast<engine::Node*>(target->getPlugIn(m_nPluginPositionIndex));
        if (!parent) {
            ENGINE_ASSERT(false, "can not find the plugin bone");
            return false;
        }
    }
    // Detached only once the new parent is known, so a failed lookup leaves the present parent
    // alone.
    detach(this);
    parent->addChild(this, getZIndex());
    setPosition(position);
    setScale(m_nPluginFixSize == -1 ? m_fAutoScaleRate : 1.0f);
    return true;
}

// With a target, the position is its inset point in the layer's space plus the configured offset.
// Without one, it comes from the given point or from a fraction of the window.
bool CRVPlugin::toLayer(lua_CRVSpriteAI*, lua_CRVSpriteAI* target, engine::Node* layer, const Point* point) {
    if (!layer) {
        ENGINE_ASSERT(false, "layer is null");
        return false;
    }
    Point position;
    int z = getZIndex();
    if (target) {
        position = addPositionOffset(getInsetPoint(target, layer), layer);
        // A relative index replaces the plugin's own z: a target at 5 with -1 gives 4, behind the
        // target. Zero means the plugin's own z is kept.
        if (m_nRelativeZIndex != 0) z = target->getZOrder() + m_nRelativeZIndex;
    } else {
        Point at;
        // The given point counts only for parameter type 4 and is in world space, as it is
        // converted below. Otherwise ptPlugPos is a share of the window: (0.5, 0.5) in 960 by 640
        // gives (480, 320).
        if (point && m_nParamType == 4) {
            at = *point;
        } else {
            CRVSpriteConfigItem* item = getConfigItem();
            const Point fraction = item ? item->getPoint("ptPlugPos", getLevel(), Point()) : Point();
            engine::Director* director = engine::Director::existingDirector();
            const Size window = director ? director->getWinSize() : Size();
            at = Point(fraction.x * window.width, fraction.y * window.height);
        }
        position = layer->convertToNodeSpace(at);
    }
    setScaleX(getScaleX() * static_cast<float>(getAnimationDirection()));
    // Target type 3 is fitted to the layer; the empty size passed for the others makes the fit
    // fall back on the host's collision size.
    fixPluginAutoScale(m_nTargetType == 3 ? layer->getContentSize() : Size());
    setPosition(position);
    detach(this);
    layer->addChild(this, z);
    return true;
}

bool CRVPlugin::toMap(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    return toLayer(host, target, CRVTMXTiledMap::share(), point);
}

bool CRVPlugin::toUI(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    return toLayer(host, target, lua_RVBattleField::getGameUILayer(), point);
}

bool CRVPlugin::toScene(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    return toLayer(host, target, lua_RVBattleField::m_pShareBattleField, point);
}

bool CRVPlugin::toTargetParent(lua_CRVSpriteAI* host, lua_CRVSpriteAI* target, const Point* point) {
    // Without a target the layer is null, which toLayer reports and refuses.
    return toLayer(host, target, target ? target->getParent() : nullptr, point);
}

// --- points ---

Point CRVPlugin::getInsetPoint(lua_CRVSpriteAI* target, engine::Node* node) const {
    if (!target) return Point();
    engine::Node* space = node ? node : static_cast<engine::Node*>(target);
    engine::Node* parent = target->getParent();
    // Points in the parent's space go through world space into the wanted one; without a parent
    // they are taken as world points.
    auto fromParent = [&](const Point& p) {
        const Point world = parent ? parent->convertToWorldSpace(p) : p;
        return space->convertToNodeSpace(world);
    };
    // Negative indices name places: -5 the ground below the target, -4 the middle of its collision
    // box, -3 the middle of the top edge, -2 the shoot point, -1 its position. From 0 up they are
    // part numbers, and below -5 the result is the origin.
    switch (m_nPluginPositionIndex) {
    case -5:
        return fromParent(Point(target->getPositionX(), target->getGroundHeight()));
    case -4: {
        const engine::Rect box = target->getCollisionRect(space, 0);
        return Point(box.getMidX(), box.getMidY());
    }
    case -3: {
        const engine::Rect box = target->getCollisionRect(space, 0);
        return Point(box.getMidX(), box.getMaxY());
    }
    case -2:
        return target->getShootPointPosition(space, 0);
    case -1:
        return fromParent(target->getPosition());
    default:
        if (m_nPluginPositionIndex >= 0)
            return target->getPlugInPositionInNode(m_nPluginPositionIndex, space);
        return Point();
    }
}

Point CRVPlugin::addPositionOffset(const Point& point, engine::Node* node) const {
    CRVSpriteConfigItem* item = getConfigItem();
    const Point offset = tilesToPixels(item ? item->getPoint("ptPosOffset", getLevel(), Point()) : Point());
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!node || !map) return Point(point.x + offset.x, point.y + offset.y);
    // The offset is a distance on the map: carried into the node's space.
    const Point from = node->convertToNodeSpace(map->convertToWorldSpace(Point()));
    // Taking the difference of two converted points drops the shift between the spaces and keeps
    // scale and rotation. In a node drawn at twice the map's scale, an offset of 100 becomes 50.
    const Point to = node->convertToNodeSpace(map->convertToWorldSpace(offset));
    return Point(point.x + to.x - from.x, point.y + to.y - from.y);
}

void CRVPlugin::randPosition(const Point& zone) {
    const Size tile = mapTileSize();
    const float rx = static_cast<float>(BF_rand());
    const float ry = static_cast<float>(BF_rand());
    // The factor runs from -1 at a draw of 0 to 1 at 32767, so a zone of 2 with tiles 80 wide
    // moves the plugin up to 160 either way.
    const float x = getPositionX() + zone.x * tile.width * (2.0f * rx / 32767.0f - 1.0f);
    const float y = getPositionY() + zone.y * tile.height * (2.0f * ry / 32767.0f - 1.0f);
    setPosition(Point(x, y));
}

void CRVPlugin::randAngle(const Point& zone) {
    const float r = static_cast<float>(BF_rand());
    // The order of the two limits does not matter: (30, -10) gives -10 plus up to 40. The result
    // replaces the rotation set before.
    setRotation(std::min(zone.x, zone.y) + std::fabs(zone.y - zone.x) * r / 32767.0f);
}

void CRVPlugin::fixPluginAutoScale(const Size& wanted) {
    if (m_nPluginFixSize == -1) {
        setScaleX(getScaleX() * m_fAutoScaleRate);
        setScaleY(getScaleY() * m_fAutoScaleRate);
        return;
    }
    if (m_nPluginFixSize == 0) {
        lua_CRVSpriteAI* target = getTarget();
        // The absolute value keeps a mirrored target from flipping the plugin as well.
        const float sx = target ? std::fabs(target->getScaleX()) : m_fAutoScaleRate;
        const float sy = target ? std::fabs(target->getScaleY()) : m_fAutoScaleRate;
        setScaleX(getScaleX() * sx);
        setScaleY(getScaleY() * sy);
        return;
    }
    Size size = wanted;
    if (size.width == 0 && size.height == 0) {
        lua_CRVSpriteAI* host = getHost();
        size = host ? host->getCollisionRect(this, 0).size : Size();
    }
    const Size own = getCollisionRect(this, 0).size;
    // A plugin without a collision size cannot be fitted: it keeps its scale.
    if (own.width == 0 || own.height == 0) return;
    const float rx = size.width / own.width;
    const float ry = size.height / own.height;
    switch (m_nPluginFixSize) {
    case 1:
        // The larger ratio covers the wanted size, the smaller one in the next case stays within
        // it. Fitting 50 by 100 to 100 by 100 gives ratios 2 and 1.
        setScale(std::max(rx, ry));
        break;
    case 2:
        setScale(std::min(rx, ry));
        break;
    case 3:
        setScaleY(ry);
        // The height fits exactly and the width is rounded up to a multiple of ry. Fitting 50 by
        // 50 to 101 by 100 gives ry 2, ceil(50.5) = 51, so a width of 102 and a scale of 2.04.
        setScaleX(ry != 0 ? ry * std::ceil(size.width / ry) / own.width : rx);
        break;
    case 4:
        setScaleX(rx);
        setScaleY(rx != 0 ? rx * std::ceil(size.height / rx) / own.height : ry);
        break;
    default:
        // An unknown type is logged and still stretched to the wanted size on both axes.
        engine::log("The Fix Size Type %d is Wrong!", m_nPluginFixSize);
        setScaleX(rx);
        setScaleY(ry);
        break;
    }
    // Reached only after a fit; types -1 and 0 and a plugin without a collision size return
    // earlier with their visibility unchanged.
    setVisible(true);
}
