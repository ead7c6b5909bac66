#pragma once

#include "engine/base/Geometry.h"

#include <vector>

// The process-wide stack of scissor rectangles (world points) that cropping
// nodes push around their children: each push is clipped to the one below
// it, and popping the last puts back the scissor box and test of before.
class qelUiCliperMgr {
public:
    static qelUiCliperMgr* sharedUiCliperMgr();

    void push(float x, float y, float width, float height);
    // Nothing on an empty stack.
    void pop();
    // The overlap of two rectangles, or (-1, -1, 1, 1) when they do not meet.
    static engine::Rect intersectBox(const engine::Rect& a, const engine::Rect& b);
    void debugDraw() {}

    std::size_t depth() const { return m_stack.size(); }

private:
    qelUiCliperMgr() { m_stack.reserve(32); }
    void applyScissor(const engine::Rect& rect) const;

    std::vector<engine::Rect> m_stack;
    engine::Rect m_savedScissor;
};
