#pragma once

#include "src/battle/field/CRVMapQueryService.h"
#include "src/battle/units/CRVProxyRecord.h"
#include "src/battle/units/QueryFactor.h"

#include "engine/base/Geometry.h"

#include <box2d/b2_collision.h>

#include <cstdint>
#include <memory>
#include <vector>

class CRVMapTree;
class CRVSpriteTargetList;
class CRVTMXTiledMap;

// The spatial query service of a battle map: walks the map's dynamic tree
// with a box and lets each unit whose proxy overlaps it through the filter
// into the list. Every query keeps the list's earlier entries. Sizes in
// tiles are the map's tile width W and height H.
class CRVQueryMap : public CRVMapQueryService {
public:
    // The map's tree while the map lives, with the records of its proxies:
    // the map destroys this service before its tree, and the handle forgets
    // the tree then.
    struct TreeHandle {
        CRVMapTree* tree = nullptr;
        CRVProxyRecords records;
    };

    explicit CRVQueryMap(CRVTMXTiledMap* map);
    ~CRVQueryMap() override;
    const std::shared_ptr<TreeHandle>& treeHandle() const { return m_handle; }

    // The current map's service, or null.
    static CRVQueryMap* current();

    void querySprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter);
    // Whether a unit the filter lets through overlaps the box: the walk of
    // querySprite that stops at the first such unit (list is emptied first
    // and holds that unit after).
    bool hasSprite(const b2AABB& box, CRVSpriteTargetList* list, const QueryFactor& filter);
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

    CRVTMXTiledMap* getMap() const { return m_pMap; }
    engine::Size tileSize() const;

private:
    // The tree's callback over the running query; its record tests are
    // inlined into the walk.
    struct Walk;
    // The caller's filter reduced to what a record's tests read, for one
    // query: CRVSpriteTargetList::isSpriteInQuery on the record beside a
    // unit's proxy, but for the excluded unit, and the box test.
    struct RecordTest {
        int layerMask = 0;
        int ownTypeMask = 0;   // the asking side's type bits that pass
        int otherTypeMask = 0; // the other side's
        int locationMask = 0;  // 0: any
        int pressMask = 0;     // 0: any
        int side = 0;
        // 1 when the record lets the unit through, else 0; every test is
        // evaluated, without a branch, so that the outcome, which changes
        // from unit to unit, stalls nothing.
        unsigned passes(const CRVProxyRecord& r, const float* box) const {
            const int typeMask = r.side == side ? ownTypeMask : otherTypeMask;
            unsigned ok = (r.flags & CRVProxyRecord::Passable) != 0;
            ok &= (r.layer & layerMask) != 0;
            ok &= (r.type & typeMask) != 0;
            ok &= (locationMask == 0) | ((r.location & locationMask) != 0);
            ok &= (pressMask == 0) | ((r.press & pressMask) != 0);
            return ok & r.meets(box);
        }
    };

    static RecordTest recordTest(const QueryFactor& filter);
    // The stages after a record's tests passed: the exclusions and the
    // list; answers whether the walk goes on.
    bool takeRecord(const CRVProxyRecord& record);
    // Appends the units the walk gathered to the list, in the order met.
    void listGathered(Walk& walk);
    // The filter stages on the unit itself, for a proxy whose record cannot
    // decide alone.
    bool askUnit(Walk& walk, int proxyId);

    CRVTMXTiledMap* m_pMap; // owns this service
    CRVMapTree* m_pTree;
    std::shared_ptr<TreeHandle> m_handle;

    // The running query: its box as a rect and by its corners, the list,
    // the caller's filter (queries do not nest), and whether a unit found
    // may already be in the list.
    engine::Rect m_rect;
    float m_box[4] = {}; // x0, y0, x1, y1
    CRVSpriteTargetList* m_pResult = nullptr;
    const QueryFactor* m_pFilter = nullptr;
    bool m_bMayHold = false;
    // The walk stops at the first unit found (hasSprite).
    bool m_bFirstFound = false;
    // Entries from here on were found on their records, not yet retained.
    unsigned m_nUnretained = 0;
    // Where a walk gathers the units it finds before they go to the list;
    // as long as the largest result so far, and reused.
    struct Gathered {
        lua_CRVSpriteAI* unit;
        int64_t unitId;
    };
    std::vector<Gathered> m_gathered;
};
