#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <vector>

class lua_CRVSpriteAI;

// What a query's filter reads of a unit, kept beside each of the unit's
// tree proxies: a query decides on the record alone and touches the unit
// only to list it. One cache line, so that a walk that meets a proxy
// fetches one line more than the tree node. The unit's eye writes the record
// when it creates or moves the proxy and whenever the unit's side, type,
// layer or query state changes (the data record's setters report that).
struct alignas(64) CRVProxyRecord {
    enum Flags : std::uint8_t {
        // The record alone decides: a unit with one box, that is no prop,
        // whose current eye owns the proxy, and whose values fit the
        // record. Others are asked directly.
        Direct = 1,
        // Born, detectable, active and alive.
        Passable = 2,
    };

    // The unit's collision box in map pixels, its corners as the box's rect
    // gives them (a rect's maximum is its origin plus its size).
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    int layer = 0;
    int type = 0;
    int location = 0;
    std::int8_t side = 0;
    std::int8_t press = 0;
    std::uint8_t flags = 0;
    lua_CRVSpriteAI* unit = nullptr;
    std::int64_t unitId = 0;

    void setBox(const engine::Rect& box) {
        minX = box.getMinX();
        minY = box.getMinY();
        maxX = box.getMaxX();
        maxY = box.getMaxY();
    }
    // Rect::intersectsRect, on the stored corners, against a box given as
    // {x0, y0, x1, y1}: 1 when they meet, else 0, without a branch.
    unsigned meets(const float* box) const {
#if defined(__SSE__)
        const __m128 own = _mm_loadu_ps(&minX); // minX, minY, maxX, maxY
        const __m128 other = _mm_loadu_ps(box);
        // maxX < x0, maxY < y0, x1 < minX, y1 < minY
        const __m128 apart = _mm_cmplt_ps(_mm_movehl_ps(own, own), other);
        const __m128 apart2 = _mm_cmplt_ps(_mm_movehl_ps(other, other), own);
        return (_mm_movemask_ps(_mm_or_ps(apart, apart2)) & 3) == 0;
#else
        return !(maxX < box[0] || box[2] < minX || maxY < box[1] || box[3] < minY);
#endif
    }
};

// The records of one tree by proxy id (the tree reuses its ids, so the
// table is as long as the tree's largest proxy id).
class CRVProxyRecords {
public:
    // The record of a proxy that decides alone, or null.
    const CRVProxyRecord* direct(int proxyId) const {
        return static_cast<size_t>(proxyId) < m_records.size() &&
                       (m_records[proxyId].flags & CRVProxyRecord::Direct)
                   ? &m_records[proxyId]
                   : nullptr;
    }
    void write(int proxyId, const CRVProxyRecord& record) {
        if (proxyId < 0) return;
        if (static_cast<size_t>(proxyId) >= m_records.size()) m_records.resize(proxyId + 1);
        m_records[proxyId] = record;
    }
    void erase(int proxyId) {
        if (proxyId >= 0 && static_cast<size_t>(proxyId) < m_records.size()) m_records[proxyId] = {};
    }

private:
    std::vector<CRVProxyRecord> m_records;
};
