#pragma once

#include "src/battle/field/CRVMapQueryService.h"
#include "src/battle/units/QueryFactor.h"

#include "engine/base/Geometry.h"

#include <box2d/b2_collision.h>

#include <memory>

class CRVMapTree;
class CRVSpriteTargetList;
class CRVTMXTiledMap;

// The spatial query service of a battle map: walks the map's dynamic tree
// with a box and lets each unit whose proxy overlaps it through the filter
// into the list. Every query keeps the list's earlier entries. Sizes in
// tiles are the map's tile width W and height H.
class CRVQueryMap : public CRVMapQueryService {
public:
    // The map's tree while the map lives: the map destroys this service
    // before its tree, and the handle forgets the tree then.
    struct TreeHandle {
        CRVMapTree* tree = nullptr;
    };

    explicit CRVQueryMap(CRVTMXTiledMap* map);
    ~CRVQueryMap() override;
    const std::shared_ptr<TreeHandle>& treeHandle() const { return m_handle; }

    // The current map's service, or null.
    static CRVQueryMap* current();

    void querySprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter);
    // Everything right of -10000 and below 10000.
    void querySpriteAll(CRVSpriteTargetList* list, const QueryFactor& filter);
    // centre +- (1366, 768).
    void querySpriteFullScreen(const engine::Point& centre, CRVSpriteTargetList* list,
                               const QueryFactor& filter);
    // centre +- (w W, h H).
    void querySpriteByPixel(const engine::Point& centre, float w, float h, CRVSpriteTargetList* list,
                            const QueryFactor& filter);
    void querySpriteByPixel(const engine::Point& centre, float r, CRVSpriteTargetList* list,
                            const QueryFactor& filter);
    void querySpriteByPixel(const engine::Point& lower, const engine::Point& upper, CRVSpriteTargetList* list,
                            const QueryFactor& filter);
    // Corners in cells.
    void querySprite(const engine::Point& lowerCell, const engine::Point& upperCell,
                     CRVSpriteTargetList* list, const QueryFactor& filter);
    // Cells centreCell +- (r, r).
    void querySprite(const engine::Point& centreCell, float r, CRVSpriteTargetList* list,
                     const QueryFactor& filter);

    // The tree's callback.
    bool QueryCallback(int proxyId);

    CRVTMXTiledMap* getMap() const { return m_pMap; }
    engine::Size tileSize() const;

private:
    CRVTMXTiledMap* m_pMap; // owns this service
    CRVMapTree* m_pTree;
    b2AABB m_box{};
    CRVSpriteTargetList* m_pResult = nullptr;
    QueryFactor m_filter;
    std::shared_ptr<TreeHandle> m_handle;
};
