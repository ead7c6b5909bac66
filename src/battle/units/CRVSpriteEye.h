#pragma once

#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteModule.h"
#include "src/battle/units/QueryFactor.h"
#include "src/core/factory/DynamicClassFactory.h"

#include "engine/base/Geometry.h"

#include <box2d/b2_collision.h>

#include <memory>
#include <vector>

class CRVMapTree;
class CRVSpriteTargetList;
class CRVTMXTiledMap;

// The module that senses targets ("sEye"). It stands for its host in the
// battle map's dynamic tree (one proxy per collision box, moved with the
// host) and answers which units the host sees by its mode: lines, the
// swept collision box, a square growing tile by tile, the grid cell, or
// the full screen. It also holds the confront distance movement and
// attacks read.
class CRVSpriteEye : public CRVSpriteModule {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteEye)

    enum Mode { Blind = 0, Line = 1, RectCollision = 2, Closest = 3, Expand = 4, LineGroup = 5, All = 6 };

    CRVSpriteEye();
    ~CRVSpriteEye() override;

    void init(Lua_ArmSprite* host) override;
    using CRVSpriteModule::init;
    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void stop() override;
    void recover() override;
    void updatePosition() override;
    void setDirection(int direction) override;
    void onFinishInit() override;

    // --- virtual, in slot order ---
    // A pooled list or null, by mode.
    virtual CRVSpriteTargetList* getAttackTarget();
    virtual CRVSpriteTargetList* getAttackTarget_LineMode();
    virtual CRVSpriteTargetList* getAttackTarget_RectCollisionMode();
    virtual CRVSpriteTargetList* getAttackTarget_ClosestMode();
    virtual CRVSpriteTargetList* getAttackTarget_ExpandMode();
    virtual CRVSpriteTargetList* getAttackTarget_LineGroupMode(bool grouped);
    virtual CRVSpriteTargetList* getAttackTarget_AllMode();
    virtual void initLineMode(CRVSpriteConfigItem* item);

    // The query with every box enlarged by rt (right-top) and lb
    // (left-bottom), in tiles; null takes the configuration's.
    CRVSpriteTargetList* getAttackTargetEnlarge(const engine::Point* rt, const engine::Point* lb);
    // 1 when the box (map pixels) is in the eye's view, else 0.
    int checkIsTargetInEye(const b2AABB& box, int unfit);
    int checkIsTargetInEye(const engine::Rect& rect, const engine::Point* rt, const engine::Point* lb,
                           int unfit);
    // The current filter, its side set to the host's.
    QueryFactor* GetEyeInfo();
    void setBlind(bool blind);
    void setBlindEx(engine::Node* node, void* data) { setBlind(data != nullptr); }
    bool getIsGroup() const { return !m_current.firstOnly; }
    bool getIsFullScreenEye() const { return m_nMode == All; }
    const b2AABB& getAABB(int i) const;
    int getBoxCount() const { return m_nBoxCount; }
    void setCollisionSize(const engine::Size& size, int i);
    void addDistance_LineMode(float x);
    void updateConfrontDistance();
    void drawDebugEye();
    bool getExpandView(b2AABB& box, int unfit);

    int getMode() const { return m_nMode; }
    int getConfiguredMode() const { return m_nConfiguredMode; }
    int getLineCount() const { return static_cast<int>(m_lineStarts.size()); }
    const engine::Point& getLineStart(int i) const { return m_lineStarts[i]; }
    const engine::Point& getLineEnd(int i) const { return m_lineEnds[i]; }
    const engine::Point& getConfrontDistance() const { return m_confrontDistance; }
    const engine::Point& getRealConfrontDistance() const { return m_realConfrontDistance; }
    const engine::Point& getDetectionDistance() const { return m_detectionDistance; }
    int getProxyId(int i) const { return i >= 0 && i < m_nBoxCount ? m_proxyIds[i] : -1; }
    // Writes what queries read of the host beside each proxy; the host
    // calls it whenever its side, type, layer or query state changes.
    void refreshProxyRecords();
    bool isTwoSided() const { return m_bTwoSided; }

private:
    b2AABB CollisionRectToAABB(int i) const;
    void addToDynamicTree();
    void removeFromDynamicTree();
    void setNull();
    void reverseEyeView();
    void fillRealImpact(const engine::Point* rt, const engine::Point* lb);
    void clearRealImpact();
    void enlargeAABB(b2AABB& box) const;
    engine::Point getEyeEndPoint(const engine::Point& p) const;
    b2AABB lineBox(int i) const;
    engine::Size tileSize() const;
    CRVMapTree* tree() const;
    void writeProxyRecord(int i, const lua_CRVSpriteAI* unit);

    std::vector<engine::Point> m_lineStarts;
    std::vector<engine::Point> m_lineEnds;
    int m_nLineNumber = 0;
    std::vector<b2AABB> m_boxes;
    int m_nBoxCount = 0;
    b2AABB m_previousBox{b2Vec2(0, 0), b2Vec2(0, 0)};
    int m_nMode = Line;
    int m_nConfiguredMode = Line;
    float m_fClosestDistance = 0;
    engine::Point m_expand;
    engine::Point m_offset;
    engine::Point m_confrontDistance;
    engine::Point m_realConfrontDistance;
    engine::Point m_detectionDistance;
    engine::Point m_impactRT;
    engine::Point m_impactLB;
    std::vector<int> m_proxyIds;
    bool m_bSeeFromBody = false;
    int m_nUnFitGrid = 0;
    int m_nFractionalExpand = 0;
    int m_nSizeOverrideIndex = -1;
    engine::Size m_overrideSize;
    bool m_bTwoSided = false;
    QueryFactor m_current;
    QueryFactor m_configured;
    // The tree that holds the proxies, while its map lives.
    std::shared_ptr<CRVQueryMap::TreeHandle> m_tree;
};
