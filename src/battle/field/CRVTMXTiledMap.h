#pragma once

#include "src/battle/field/CRVMapCount.h"
#include "src/battle/field/CRVMapGroundManager.h"

#include "engine/tilemap/TiledMap.h"

#include <memory>

class CRVMapQueryService;
class CRVMapTree;
class CRVMapUnit;
namespace engine {
class Action;
}

// The ground of a battle: the tiled map whose node is the parent of every
// battle unit. Map pixels are the node's own coordinates (origin at the
// lower left); a cell is (column, row) of whole tiles. The map counts the
// units put on it, owns the dynamic AABB tree in which units register
// their boxes, reads preset sprites and ground areas from the TMX file, and
// shakes and flashes the battle scene. The last map constructed is the
// current one until it is destroyed.
class CRVTMXTiledMap : public engine::TiledMap {
public:
    static constexpr int kVibrationTag = 10000;
    static constexpr int kFlashNodeTag = 35000;

    CRVTMXTiledMap();
    ~CRVTMXTiledMap() override;

    // The current map, or null.
    static CRVTMXTiledMap* share();
    // Null when the file cannot be loaded.
    static CRVTMXTiledMap* tiledMapWithTMXFile(const std::string& path);

    // Ground areas, then the lane width from "Lane"/"fLaneWidth" of
    // configuration set 2 times the tile height.
    void initMap();
    // The tile size and the tile step (width / 10).
    void setTileSize(const engine::Size& size) override;
    // The script form: the tile size only.
    void setTileSize(float width, float height) {
        engine::TiledMap::setTileSize(engine::Size(width, height));
    }
    void initPresetSprite();

    // --- units ---
    void addToMap(CRVMapUnit* unit);
    // The z order addToMap gives a unit (may move it to its lane).
    int zOrderForUnit(CRVMapUnit* unit);
    void trashSprite(CRVMapUnit* unit);
    int32_t getNewTag(bool advance);
    void cleanMap();

    // --- cells ---
    bool InWhichCell(const engine::Point& point, engine::Point& cell) const;
    engine::Point InWhichCell(const engine::Point& point) const;
    int InWhichCellEx(const engine::Point& point, engine::Point& cell) const;
    bool InWhichCellByWorldPixel(const engine::Point& world, engine::Point& cell) const;
    engine::Point InWhichCellByWorldPixel(const engine::Point& world) const;
    engine::Point getCellPosition(int column, int row) const;
    engine::Point getCellPosition(const engine::Point& cell) const;
    engine::Point getCellPositionToWorld(int column, int row) const;
    bool fixCurrentUnitPosition(const engine::Point& point, engine::Point& out) const;
    engine::Size GetMapControlSize() const;
    engine::Point ConverScreenToMap(const engine::Point& point) const;
    void getSectionMapAreaWithPosAndDistance(const engine::Point& cell, int left, int right, int down, int up,
                                             engine::Rect& out) const;
    bool getSectionScreenAreaWithPosAndDistance(const engine::Point& world, int left, int right, int down,
                                                int up, engine::Rect& out) const;
    bool isInMapTable(const engine::Point& cell) const { return isInMapTable(cell, m_mapTable); }
    static bool isInMapTable(const engine::Point& cell, const engine::Rect& table);

    // --- overlays ---
    engine::Node* getSelectGrid() const;
    engine::Node* getNumenGrid() const;
    engine::Node* getSelectLayer() const;

    // --- effects ---
    engine::Action* runShaky2D(float duration, float strengthX, float strengthY);
    engine::Action* runShakyByLevel(int level, float duration);
    void playVibration(bool on);
    void resetShakyPosition();
    void runFlicker(int opacity);
    void thunderEffect();
    // The node shakes move: the battle field's grandparent, or null.
    engine::Node* getShakenNode() const;

    // --- parts ---
    CRVMapCount& getMapCount() { return m_mapCount; }
    CRVMapGroundManager& getGroundManager() { return m_groundManager; }
    CRVMapTree* getDynamicTree() const { return m_pDynamicTree.get(); }
    // The spatial query service over the tree (the units' subsystem makes
    // it), or null.
    CRVMapQueryService* getQueryService() const { return m_pQueryService.get(); }
    float getTileStep() const { return m_fTileStep; }
    float getLaneWidth() const { return m_fLaneWidth; }
    const engine::Rect& getMapTable() const { return m_mapTable; }
    const engine::Point& getShakeOrigin() const { return m_shakeOrigin; }

    void onEnter() override;
    void draw() override;
    // Removing an overlay forgets it.
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

private:
    void createOverlays();

    CRVMapCount m_mapCount;
    int32_t m_nTagCounter = 0;
    std::unique_ptr<CRVMapTree> m_pDynamicTree;
    // Destroyed before the tree it holds.
    std::unique_ptr<CRVMapQueryService> m_pQueryService;
    engine::Node* m_pSelectGrid = nullptr;
    engine::Node* m_pNumenGrid = nullptr;
    engine::Node* m_pSelectLayer = nullptr;
    CRVMapGroundManager m_groundManager;
    bool m_bDebugDraw = false;
    engine::Rect m_mapTable;
    float m_fTileStep = 0;
    engine::Point m_shakeOrigin;
    float m_fLaneWidth = 0;
};
