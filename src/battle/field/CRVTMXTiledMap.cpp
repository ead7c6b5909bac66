/*
 * Places battle units on a tile map, converts between pixels and cells, and runs the map's
 * overlays, shakes and flashes. addToMap() prepares a unit, chooses its draw order, attaches its
 * node and counts it; trashSprite() takes it out of the count and returns it to the unit pool. The
 * overlays are made on entering the stage and are forgotten as soon as they are removed as
 * children. initMap() derives the lane width from the tile size, so that size has to be set first.
 */
#include "src/battle/field/CRVTMXTiledMap.h"

#include "src/battle/field/CRVCheckSpriteLayout.h"
#include "src/battle/field/CRVWeatherTerrainMgr.h"

#include "src/battle/field/CRVBattleOverlayServices.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVMapQueryService.h"
#include "src/battle/field/CRVMapTree.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVShakeAction.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"

#include <algorithm>

namespace {

CRVTMXTiledMap* g_pCurrentMap = nullptr;

struct ShakePreset {
    float duration;
    float strength;
};
constexpr ShakePreset kShakePresets[5] = {{0.2f, 70}, {0.3f, 160}, {0.4f, 240}, {0.5f, 300}, {0.6f, 360}};

// Both values are cut to integers before dividing: 250.7 by 100.9 gives 250 / 100 = 2. A divisor
// below 1 gives 0 instead of a division by zero. Small negatives also give 0 (-30 by 100), so
// callers test for negative coordinates themselves.
int truncatedDiv(float value, float divisor) {
    const int d = static_cast<int>(divisor);
    return d == 0 ? 0 : static_cast<int>(value) / d;
}

} // namespace

CRVTMXTiledMap::CRVTMXTiledMap() : m_pDynamicTree(std::make_unique<CRVMapTree>()) {
    g_pCurrentMap = this;
    m_pQueryService = CRVBattleUnitServices::shared()->createQueryService(this);
}

CRVTMXTiledMap::~CRVTMXTiledMap() {
    // A newer map may already have taken the pointer, so an older one clears it only while it is
    // still its own.
    if (g_pCurrentMap == this) g_pCurrentMap = nullptr;
}

CRVTMXTiledMap* CRVTMXTiledMap::share() {
    return g_pCurrentMap;
}

CRVTMXTiledMap* CRVTMXTiledMap::tiledMapWithTMXFile(const std::string& path) {
    // The constructor makes the new map current before the file is read, and deleting a failed map
    // sets the pointer to null, so the earlier map is remembered here.
    CRVTMXTiledMap* previous = g_pCurrentMap;
    auto* map = new CRVTMXTiledMap();
    if (!map->initWithTMXFile(path)) {
        delete map;
        // A map that failed to load never replaces the current one.
        g_pCurrentMap = previous;
        return nullptr;
    }
    map->autorelease();
    return map;
}

void CRVTMXTiledMap::initMap() {
    m_groundManager.load(this);
    CRVSpriteConfig* rules = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    CRVSpriteConfigItem* lane = rules ? rules->find("Lane") : nullptr;
    if (!lane) engine::log("battle map: no \"Lane\" item in configuration set 2; lanes have no width");
    const float laneWidth = lane ? lane->getFloat("fLaneWidth", 1, 0.0f) : 0.0f;
    // The configured width is a fraction of the tile height: 0.25 with tiles 80 high gives lanes
    // 20 pixels apart.
    m_fLaneWidth = laneWidth * getTileSize().height;
}

// The step is a tenth of the tile width and has to follow each size change, which is why the
// setter is overridden.
void CRVTMXTiledMap::setTileSize(const engine::Size& size) {
    engine::TiledMap::setTileSize(size);
    m_fTileStep = size.width / 10.0f;
}

void CRVTMXTiledMap::initPresetSprite() {
    engine::TiledObjectGroup* group = objectGroupNamed("PresetSprites");
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!group || !field) return;
    engine::Array* objects = group->getObjects();
    for (unsigned i = 0; i < objects->count(); ++i) {
        auto* object = dynamic_cast<engine::Dictionary*>(objects->objectAtIndex(i));
        if (!object) continue;
        // The object's coordinates are multiplied by the map scale before the cell lookup. An
        // object outside the map is skipped, and the field receives the cell, not the pixels.
        const float x = object->valueForKey("x")->floatValue() * lua_RVBattleField::m_fMapScale;
        const float y = object->valueForKey("y")->floatValue() * lua_RVBattleField::m_fMapScale;
        engine::Point cell;
        if (!InWhichCell(engine::Point(x, y), cell)) continue;
        field->createSprite(cell.x, cell.y, object->valueForKey("name")->getCString(), "", -1, true);
    }
}

// --- units ---

int CRVTMXTiledMap::zOrderForUnit(CRVMapUnit* unit) {
    // More than a lookup: for types 1 and 2 it also lays the unit out and moves its node
    // vertically. A show priority of -1 skips all that and keeps the unit's own z index.
    const int showPriority = unit->getShowPriority();
    int zOrder = unit->getZIndex();
    if (showPriority == -1) return zOrder;
    switch (unit->getUnitType()) {
    case 4:
    case 8:
        if (CRVMapUnit* host = unit->getHostUnit(); host && host->getUnitNode())
            zOrder = host->getUnitNode()->getZOrder();
        break;
    // Above the units in lanes, which reach at most 2400 from lane 1 up with priorities from 0,
    // and below the select layer at 10100.
    case 64:
        zOrder = 10000;
        break;
    case 1:
    case 2: {
        CRVCheckSpriteLayout::share()->calculSpriteLayout(unit);
        // Lane 1 gives k = 0 and no shift. Lane 3 with a lane width of 20 gives k = 2, so y grows
        // by 40; with show priority 3 the order is 2400 - 2000 - 300 = 100. Higher lanes are thus
        // drawn behind lower ones, as long as the priorities stay within 0 to 9.
        const int k = static_cast<int>(unit->getLane() - 1.0f);
        engine::Node* node = unit->getUnitNode();
        node->setPositionY(node->getPositionY() + static_cast<float>(k) * m_fLaneWidth);
        zOrder = 2400 - 1000 * k - 100 * showPriority;
        break;
    }
    default:
        break;
    }
    return zOrder;
}

void CRVTMXTiledMap::addToMap(CRVMapUnit* unit) {
    engine::Node* node = unit ? unit->getUnitNode() : nullptr;
    if (!node) {
        ENGINE_ASSERT(false, "addToMap: no unit");
        return;
    }
    CRVWeatherTerrainMgr::share()->affectSprite(unit);
    if (!unit->isFaceToDirection(unit->getAttackDirection())) unit->turnAround();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // In this chapter type an odd priority pins the unit to lane 3 and an even one to lane 1. It
    // has to happen before zOrderForUnit(), which lays the unit out and reads its lane.
    if (field && field->getChapterType() == 9999)
        unit->setLaneRange((unit->getPriority() & 1) ? engine::Point(3, 3) : engine::Point(1, 1));
    const int zOrder = zOrderForUnit(unit);
    if (!node->getParent()) addChild(node, zOrder);
    // Read after zOrderForUnit() has moved the node, so the ground height includes the lane shift.
    // The notification comes last, when the unit is attached and counted.
    unit->setGroundY(node->getPositionY());
    m_mapCount.dealWithSprite(unit, true);
    CRVNotificationCenter::sharedNotificationCenter()->postNotification("Notification_Add_To_Map", node);
}

void CRVTMXTiledMap::trashSprite(CRVMapUnit* unit) {
    if (!unit) return;
    // Reverses the count made by addToMap(), and runs before the pool gets the unit back. After
    // that hand-over only the retained node is used here.
    m_mapCount.dealWithSprite(unit, false);
    engine::Node* node = unit->getUnitNode();
    // The unit pool takes it back; its removal keeps its actions for reuse.
    // The node stays alive through the pool's hand-over.
    if (node) node->retain();
    CRVBattleUnitServices::shared()->giveBackSprite(unit);
    if (node && node->getParent()) node->removeFromParentAndCleanup(false);
    if (node) node->release();
}

// Advancing returns the new number; otherwise the last one handed out is returned again, or the
// starting value if there was none.
int32_t CRVTMXTiledMap::getNewTag(bool advance) {
    return advance ? ++m_nTagCounter : m_nTagCounter;
}

void CRVTMXTiledMap::cleanMap() {
    // The children leave without passing through trashSprite(), so the counts are reset as a
    // whole. The overlays go as well and return only when createOverlays() runs again.
    removeAllChildrenWithCleanup(true);
    m_mapCount.resetTypeCounts();
    m_groundManager.clear();
}

// --- cells ---

bool CRVTMXTiledMap::InWhichCell(const engine::Point& p, engine::Point& cell) const {
    // With tiles of 100 by 80, the point (250, 90) lies in cell (2, 1). When the point is outside,
    // cell is left untouched.
    const engine::Size tile = getTileSize();
    const engine::Size size = getMapSize();
    if (p.x < 0 || p.y < 0 || p.x > tile.width * size.width || p.y > tile.height * size.height) return false;
    cell = engine::Point(static_cast<float>(truncatedDiv(p.x, tile.width)),
                         static_cast<float>(truncatedDiv(p.y, tile.height)));
    return true;
}

engine::Point CRVTMXTiledMap::InWhichCell(const engine::Point& p) const {
    engine::Point cell;
    return InWhichCell(p, cell) ? cell : engine::Point(-1, -1);
}

// Always gives a cell and reports in bits which sides were passed: 1 for x below 0, 2 for y below
// 0, 4 for x and 8 for y beyond the far edge. On a 10 by 6 map with tiles of 100 by 80, (-30, 500)
// gives flags 1 + 8 = 9 and the cell (0, 5).
int CRVTMXTiledMap::InWhichCellEx(const engine::Point& p, engine::Point& cell) const {
    const engine::Size tile = getTileSize();
    const engine::Size size = getMapSize();
    int flags = 0;
    cell = engine::Point(static_cast<float>(truncatedDiv(p.x, tile.width)),
                         static_cast<float>(truncatedDiv(p.y, tile.height)));
    if (p.x < 0) {
        flags |= 1;
        cell.x = 0;
    }
    if (p.y < 0) {
        flags |= 2;
        cell.y = 0;
    }
    if (p.x > tile.width * size.width) {
        flags |= 4;
        cell.x = size.width - 1;
    }
    if (p.y > tile.height * size.height) {
        flags |= 8;
        cell.y = size.height - 1;
    }
    return flags;
}

bool CRVTMXTiledMap::InWhichCellByWorldPixel(const engine::Point& world, engine::Point& cell) const {
    return InWhichCell(convertToNodeSpace(world), cell);
}

// For points expected to be on the map, since one outside trips the assertion before (-1, -1) is
// returned. The overload with a bool result suits points that may miss.
engine::Point CRVTMXTiledMap::InWhichCellByWorldPixel(const engine::Point& world) const {
    engine::Point cell;
    if (InWhichCellByWorldPixel(world, cell)) return cell;
    ENGINE_ASSERT(false, "Call InWhichCell failed!");
    return engine::Point(-1, -1);
}

engine::Point CRVTMXTiledMap::getCellPosition(int column, int row) const {
    return engine::Point(static_cast<float>(column) * getTileSize().width,
                         static_cast<float>(row) * getTileSize().height);
}

// A cell point may be fractional (a unit between cells).
engine::Point CRVTMXTiledMap::getCellPosition(const engine::Point& cell) const {
    return engine::Point(cell.x * getTileSize().width, cell.y * getTileSize().height);
}

engine::Point CRVTMXTiledMap::getCellPositionToWorld(int column, int row) const {
    return convertToWorldSpace(getCellPosition(column, row));
}

// Snaps to the cell's corner with the lowest coordinates, not to its centre: with tiles of 100 by
// 80, (250, 90) becomes (200, 80).
bool CRVTMXTiledMap::fixCurrentUnitPosition(const engine::Point& point, engine::Point& out) const {
    engine::Point cell;
    if (!InWhichCell(point, cell)) return false;
    out = getCellPosition(cell);
    return true;
}

engine::Size CRVTMXTiledMap::GetMapControlSize() const {
    return engine::Size(getTileSize().width * getMapSize().width, getTileSize().height * getMapSize().height);
}

engine::Point CRVTMXTiledMap::ConverScreenToMap(const engine::Point& point) const {
    return getParent() ? point - getParent()->getPosition() : point;
}

// The extra 1 is the cell itself. Around (4, 2) with left 1, right 2, down 0 and up 1, the area
// starts at (3, 2) and measures 4 by 2. It is not clipped to the map.
void CRVTMXTiledMap::getSectionMapAreaWithPosAndDistance(const engine::Point& cell, int left, int right,
                                                         int down, int up, engine::Rect& out) const {
    out = engine::Rect(cell.x - static_cast<float>(left), cell.y - static_cast<float>(down),
                       static_cast<float>(left + 1 + right), static_cast<float>(down + 1 + up));
}

bool CRVTMXTiledMap::getSectionScreenAreaWithPosAndDistance(const engine::Point& world, int left, int right,
                                                            int down, int up, engine::Rect& out) const {
    engine::Point cell;
    if (!InWhichCellByWorldPixel(world, cell)) return false;
    engine::Rect cells;
    getSectionMapAreaWithPosAndDistance(cell, left, right, down, up, cells);
    const engine::Size tile = getTileSize();
    // The input is a world point, but the area is given in the map's own pixels, so a caller that
    // draws elsewhere has to convert it.
    out = engine::Rect(cells.origin.x * tile.width, cells.origin.y * tile.height,
                       cells.size.width * tile.width, cells.size.height * tile.height);
    return true;
}

bool CRVTMXTiledMap::isInMapTable(const engine::Point& cell, const engine::Rect& table) {
    // The half-cell margin lets units between cells count. For the table (1, 0, 9, 6), x must lie
    // strictly between 0.5 and 9.5 and y between -0.5 and 5.5, so a column of 9.4 is inside and
    // 9.5 is not.
    return table.getMinX() - 0.5f < cell.x && cell.x < table.getMaxX() - 1.0f + 0.5f &&
           table.getMinY() - 0.5f < cell.y && cell.y < table.getMaxY() - 1.0f + 0.5f;
}

// --- overlays ---

engine::Node* CRVTMXTiledMap::getSelectGrid() const {
    // There is a grid only between createOverlays() and its removal as a child; asking at other
    // times trips the assertion. The two getters below follow the same rule.
    ENGINE_ASSERT(m_pSelectGrid, "");
    return m_pSelectGrid;
}

engine::Node* CRVTMXTiledMap::getNumenGrid() const {
    ENGINE_ASSERT(m_pNumenGrid, "");
    return m_pNumenGrid;
}

engine::Node* CRVTMXTiledMap::getSelectLayer() const {
    ENGINE_ASSERT(m_pSelectLayer, "");
    return m_pSelectLayer;
}

void CRVTMXTiledMap::createOverlays() {
    // The overlays are held by plain pointers beside the child list, so the removal overrides must
    // clear these. The grids lie at order 0 and the select layer at 10100, above the units.
    CRVBattleOverlayServices* services = CRVBattleOverlayServices::shared();
    const engine::Color4B gridColour{255, 255, 255, 160};
    m_pSelectGrid = services->createSelectGrid(m_mapTable, getTileSize(), gridColour, 0);
    if (m_pSelectGrid) addChild(m_pSelectGrid, 0, 0);
    m_pNumenGrid = services->createSelectGrid(engine::Rect(0, 0, 1, 6), getTileSize(), gridColour, 0);
    if (m_pNumenGrid) addChild(m_pNumenGrid, 0, 0);
    m_pSelectLayer =
        services->createSelectLayer(m_mapTable, getTileSize(), engine::Color3B{255, 255, 255}, 0);
    if (m_pSelectLayer) addChild(m_pSelectLayer, 10100, 10100);
}

void CRVTMXTiledMap::onEnter() {
    engine::TiledMap::onEnter();
    // The table leaves out column 0, which the numen grid covers with its six rows. It must be set
    // before createOverlays() reads it.
    m_mapTable = engine::Rect(1, 0, 9, 6);
    createOverlays();
    if (engine::Node* ui = lua_RVBattleField::m_pGameUILayer) m_shakeOrigin = ui->getPosition();
}

void CRVTMXTiledMap::draw() {
    engine::TiledMap::draw();
}

void CRVTMXTiledMap::removeChild(engine::Node* child, bool cleanup) {
    // Cleared before the base class removes the child, because that removal may destroy the node
    // and leave the pointer dangling.
    for (engine::Node** overlay : {&m_pSelectGrid, &m_pNumenGrid, &m_pSelectLayer})
        if (*overlay == child) *overlay = nullptr;
    engine::TiledMap::removeChild(child, cleanup);
}

void CRVTMXTiledMap::removeAllChildrenWithCleanup(bool cleanup) {
    m_pSelectGrid = m_pNumenGrid = m_pSelectLayer = nullptr;
    engine::TiledMap::removeAllChildrenWithCleanup(cleanup);
}

// --- effects ---

engine::Node* CRVTMXTiledMap::getShakenNode() const {
    // The node two levels above the battle field, or null when there is no field or the chain of
    // parents is too short.
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    engine::Node* parent = field ? field->getParent() : nullptr;
    return parent ? parent->getParent() : nullptr;
}

engine::Action* CRVTMXTiledMap::runShaky2D(float duration, float strengthX, float strengthY) {
    CRVShakeAction* shake = CRVShakeAction::createEx(duration, strengthX, strengthY, m_shakeOrigin);
    if (engine::Node* shaken = getShakenNode()) shaken->runAction(shake);
    // The action is returned even when there was no node to run it on. It is autoreleased, so a
    // caller that keeps it must retain it.
    return shake;
}

engine::Action* CRVTMXTiledMap::runShakyByLevel(int level, float duration) {
    // Levels outside 1 to 5 use the nearest preset, and a negative duration means the preset's
    // own. Level 3 with -1 shakes for 0.4 seconds at strength 240; with 1.0 it keeps that strength
    // for a full second.
    level = std::clamp(level, 1, 5);
    const ShakePreset& preset = kShakePresets[level - 1];
    return runShaky2D(duration < 0 ? preset.duration : duration, preset.strength, preset.strength);
}

void CRVTMXTiledMap::playVibration(bool on) {
    engine::Node* shaken = getShakenNode();
    if (!shaken) return;
    if (on) {
        engine::Action* vibration =
            engine::RepeatForever::create(CRVShakeAction::createEx(0.5f, 100, 100, m_shakeOrigin));
        // The repetition has no end of its own, so the tag is what lets the off call find and stop
        // it.
        vibration->setTag(kVibrationTag);
        shaken->runAction(vibration);
    } else {
        shaken->stopActionByTag(kVibrationTag);
        // Puts the node back at the origin, whatever offset the shake had reached when it was
        // stopped.
        resetShakyPosition();
    }
}

void CRVTMXTiledMap::resetShakyPosition() {
    if (engine::Node* shaken = getShakenNode()) shaken->setPosition(m_shakeOrigin);
}

void CRVTMXTiledMap::runFlicker(int opacity) {
    engine::Node* ui = lua_RVBattleField::m_pGameUILayer;
    engine::Node* flash = ui ? ui->getChildByTag(kFlashNodeTag) : nullptr;
    if (!flash) return;
    // Clamped before the cast, since 300 would otherwise wrap to 44. The flash hides itself after
    // fading out, so each run has to show it first.
    const auto target = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    flash->runAction(engine::Sequence::create({engine::Show::create(), engine::FadeTo::create(0.1f, target),
                                               engine::FadeTo::create(0.1f, 0), engine::Hide::create()}));
}

void CRVTMXTiledMap::thunderEffect() {
    runShaky2D(0.5f, 200, 200);
    // 51 is a fifth of full opacity. The flash lasts 0.2 seconds and is over before the
    // half-second shake ends.
    runFlicker(51);
}
