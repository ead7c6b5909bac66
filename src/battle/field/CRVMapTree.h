#pragma once

#include <box2d/b2_dynamic_tree.h>

// The battle map's dynamic AABB tree, in map pixels. Box2D's tree fattens
// each box by a margin meant for metres (b2_aabbExtension); in pixels that
// margin is a fraction of a pixel, so every move of a unit would reinsert
// its proxy. This tree keeps its boxes scaled down by kPixelsPerUnit, which
// makes the margin kMarginPixels pixels; callers see map pixels only.
class CRVMapTree {
public:
    static constexpr float kPixelsPerUnit = 80.0f;
    static constexpr float kMarginPixels = b2_aabbExtension * kPixelsPerUnit;

    int CreateProxy(const b2AABB& box, void* userData) { return m_tree.CreateProxy(toTree(box), userData); }
    void DestroyProxy(int proxyId) { m_tree.DestroyProxy(proxyId); }
    // True when the proxy was reinserted (its box left its fat box).
    bool MoveProxy(int proxyId, const b2AABB& box, const b2Vec2& displacement) {
        return m_tree.MoveProxy(proxyId, toTree(box), scaled(displacement, 1 / kPixelsPerUnit));
    }
    void* GetUserData(int proxyId) const { return m_tree.GetUserData(proxyId); }
    // The proxy's fat box, in map pixels.
    b2AABB GetFatAABB(int proxyId) const {
        const b2AABB& box = m_tree.GetFatAABB(proxyId);
        return {scaled(box.lowerBound, kPixelsPerUnit), scaled(box.upperBound, kPixelsPerUnit)};
    }
    // callback->QueryCallback(proxyId) for each proxy whose fat box
    // overlaps the box (map pixels); false from it stops the query.
    template <typename T> void Query(T* callback, const b2AABB& box) const {
        m_tree.Query(callback, toTree(box));
    }
    int GetHeight() const { return m_tree.GetHeight(); }

private:
    static b2Vec2 scaled(const b2Vec2& v, float factor) { return {v.x * factor, v.y * factor}; }
    static b2AABB toTree(const b2AABB& box) {
        return {scaled(box.lowerBound, 1 / kPixelsPerUnit), scaled(box.upperBound, 1 / kPixelsPerUnit)};
    }

    b2DynamicTree m_tree;
};
