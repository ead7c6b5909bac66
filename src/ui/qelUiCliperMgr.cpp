/*
 * Stores rectangles that are already clipped to their parents, so the top of the stack alone
 * describes the visible area and pop can reapply it without recomputing. The view's scissor test
 * is switched only when the stack leaves or returns to empty. Every push needs a matching pop, in
 * nested order.
 */
#include "src/ui/qelUiCliperMgr.h"

#include "engine/director/Director.h"
#include "engine/director/GLView.h"

#include <algorithm>

using engine::Rect;

namespace {
engine::GLView* view() {
    return engine::Director::sharedDirector()->getOpenGLView();
}
} // namespace

qelUiCliperMgr* qelUiCliperMgr::sharedUiCliperMgr() {
    static qelUiCliperMgr instance;
    return &instance;
}

Rect qelUiCliperMgr::intersectBox(const Rect& a, const Rect& b) {
    const float left = std::max(a.getMinX(), b.getMinX());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    // Only a real gap counts as a miss: boxes that share just an edge give a rectangle of zero
    // width or height.
    if (left > right || bottom > top) return Rect(-1, -1, 1, 1);
    return Rect(left, bottom, right - left, top - bottom);
}

void qelUiCliperMgr::applyScissor(const Rect& rect) const {
    if (engine::GLView* v = view())
        v->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void qelUiCliperMgr::push(float x, float y, float width, float height) {
    if (m_stack.empty()) {
        if (engine::GLView* v = view()) {
            v->setScissorEnabled(true);
            // Saved at the outermost push only; a nested one would overwrite it with a box of this
            // stack.
            m_savedScissor = v->getScissorRect();
        }
    }
    Rect rect(x, y, width, height);
    if (!m_stack.empty()) rect = intersectBox(rect, m_stack.back());
    applyScissor(rect);
    m_stack.push_back(rect);
}

void qelUiCliperMgr::pop() {
    if (m_stack.empty()) return;
    m_stack.pop_back();
    if (m_stack.empty()) {
        if (engine::GLView* v = view()) v->setScissorEnabled(false);
        applyScissor(m_savedScissor);
    } else {
        applyScissor(m_stack.back());
    }
}
