/*
 * Connects the host's screen and input to the director: it prepares and presents GL frames and
 * turns touches and keys into dispatcher calls. updateDesignResolution derives the scale and
 * viewport that beginFrame, the scissor and toViewPoints share, so drawing and touches agree on
 * positions. m_touches holds one Touch per finger from its begin to its end or cancel. Without an
 * EGL context the drawing calls return early, while input still works.
 */
#include "engine/director/GLView.h"

#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/director/Director.h"
#include "engine/director/IMEDispatcher.h"
#include "engine/director/KeypadDispatcher.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/render/EglContext.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/MatrixStack.h"
#include "engine/sprite/Image.h"

#include <cmath>

namespace engine {

namespace {
TouchDispatcher* touchDispatcher() {
    // Uses existingDirector so that input arriving without a director does not create one.
    Director* director = Director::existingDirector();
    return director ? director->getTouchDispatcher() : nullptr;
}
} // namespace

// Out of line: the context's type is complete only here.
GLView::GLView() = default;

GLView::~GLView() {
    for (auto& [id, touch] : m_touches)
        touch->release();
}

void GLView::setFrameSize(float width, float height) {
    m_obScreenSize = Size(width, height);
    // Until a policy is chosen, the design size follows the screen and the scale is 1.
    if (m_eResolutionPolicy == ResolutionPolicy::Unknown) m_obDesignResolutionSize = m_obScreenSize;
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        ENGINE_ASSERT(false, "width and height must be positive");
        return;
    }
    m_obDesignResolutionSize = Size(width, height);
    m_eResolutionPolicy = policy;
    updateDesignResolution();
}

void GLView::updateDesignResolution() {
    if (m_eResolutionPolicy == ResolutionPolicy::Unknown || m_obDesignResolutionSize.height <= 0) {
        m_fScaleX = m_fScaleY = 1;
        m_obDesignResolutionSize = m_obScreenSize;
    } else {
        // The height alone sets the scale for both axes, and the design width is then fitted to
        // the screen, whichever known policy is set. A 960 x 640 design on a 1920 x 1080 screen
        // gets scale 1.6875 and width 1138, rounded up from 1137.78.
        m_fScaleX = m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;
        if (m_fScaleX > 0) m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
    }
    const float w = m_obDesignResolutionSize.width * m_fScaleX;
    const float h = m_obDesignResolutionSize.height * m_fScaleY;
    // The rounded width can make the viewport slightly wider than the screen: 1138 * 1.6875 is
    // 1920.375, so x starts at -0.1875.
    m_obViewPortRect = Rect((m_obScreenSize.width - w) / 2, (m_obScreenSize.height - h) / 2, w, h);
    if (Director* director = Director::existingDirector()) {
        // The director keeps its own copy of the design size, so it has to read it again after a
        // change.
        if (director->getOpenGLView() == this) director->updateWinSize();
    }
}

Size GLView::getVisibleSize() const {
    return m_obDesignResolutionSize;
}

Point GLView::getVisibleOrigin() const {
    return PointZero;
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    m_obScissorRect = Rect(x, y, w, h);
    applyScissor();
}

void GLView::setScissorEnabled(bool enabled) {
    m_bScissorEnabled = enabled;
    applyScissor();
}

void GLView::applyScissor() const {
    if (!m_pEglContext) return;
    // Draws still pending belong to the old scissor state, so they go out before it changes.
    GLState::flushPendingDraws();
    if (!m_bScissorEnabled) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Rect& r = m_obScissorRect;
    glEnable(GL_SCISSOR_TEST);
    // From points to pixels: scale, then shift by the viewport origin. At scale 1.6875 a width of
    // 100 is 168.75, which rounds to 169.
    glScissor(static_cast<GLint>(std::lround(r.origin.x * m_fScaleX + m_obViewPortRect.origin.x)),
              static_cast<GLint>(std::lround(r.origin.y * m_fScaleY + m_obViewPortRect.origin.y)),
              static_cast<GLsizei>(std::lround(r.size.width * m_fScaleX)),
              static_cast<GLsizei>(std::lround(r.size.height * m_fScaleY)));
}

bool GLView::createHeadlessContext() {
    // The old context goes before the new one is made, so the two never exist together and a
    // failure leaves the view without one.
    m_pEglContext.reset();
    m_pEglContext = EglContext::createHeadless(static_cast<int>(m_obScreenSize.width),
                                               static_cast<int>(m_obScreenSize.height));
    return m_pEglContext != nullptr;
}

void GLView::beginFrame() {
    if (!m_pEglContext) return;
    m_pEglContext->makeCurrent();
    GLState::flushPendingDraws();
    Rect vp = m_obViewPortRect;
    if (vp.size.width <= 0 || vp.size.height <= 0) vp = Rect(PointZero, m_obScreenSize);
    // glClear obeys the scissor test, so with it on only the scissor rectangle would be cleared.
    // applyScissor brings the wanted state back at the end.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_pEglContext->width(), m_pEglContext->height());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(static_cast<GLint>(vp.origin.x), static_cast<GLint>(vp.origin.y),
               static_cast<GLsizei>(vp.size.width), static_cast<GLsizei>(vp.size.height));
    MatrixStack::projection().reset();
    // The projection spans design points, so scenes draw in points: 1920.375 / 1.6875 gives 1138
    // across.
    MatrixStack::projection().ortho(0, vp.size.width / m_fScaleX, 0, vp.size.height / m_fScaleY, -1024, 1024);
    MatrixStack::modelView().reset();
    GLState::blendResetToCache();
    applyScissor();
}

void GLView::present() {
    if (m_pEglContext) m_pEglContext->present();
}

bool GLView::saveFrameToPNG(const std::string& path) const {
    // Before the first present there are no finished pixels to read.
    if (!m_pEglContext || m_pEglContext->presentCount() == 0) {
        log("GLView: no frame to save to %s", path.c_str());
        return false;
    }
    Image image;
    if (!image.initWithFramePixels(m_pEglContext->readPixels()) || !image.saveToFile(path, true)) {
        log("GLView: cannot save the frame to %s", path.c_str());
        return false;
    }
    return true;
}

Point GLView::toViewPoints(float x, float y) const {
    // A scale of 0, as with a screen of no height, counts as 1 to avoid a division by zero.
    const float sx = m_fScaleX > 0 ? m_fScaleX : 1;
    const float sy = m_fScaleY > 0 ? m_fScaleY : 1;
    // The reverse of the mapping in applyScissor, without rounding: x = 960 with origin -0.1875
    // and scale 1.6875 gives 569. The y direction is kept.
    return Point((x - m_obViewPortRect.origin.x) / sx, (y - m_obViewPortRect.origin.y) / sy);
}

void GLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    // (added by the system) The frame's last-touch time.
    if (Director* director = Director::existingDirector()) director->setHasTouch();
    Array* set = Array::createWithCapacity(num > 0 ? num : 1);
    for (int i = 0; i < num; ++i) {
        // A finger already down keeps its Touch, and fingers beyond kMaxTouches are ignored. The
        // later moves and ends of an ignored finger find no entry and are skipped too.
        if (m_touches.count(ids[i]) || m_touches.size() >= kMaxTouches) continue;
        auto* touch = new Touch();
        Point p = toViewPoints(xs[i], ys[i]);
        touch->setTouchInfo(ids[i], p.x, p.y);
        // The map owns the reference that new created, until updateKnownTouches or the destructor
        // releases it.
        m_touches[ids[i]] = touch;
        set->addObject(touch);
    }
    if (set->count() == 0) return;
    if (TouchDispatcher* dispatcher = touchDispatcher()) dispatcher->touchesBegan(set, nullptr);
}

// The touches of these ids that are down, moved to their new points; with
// forget they are no longer tracked (the set keeps them for the dispatch).
Array* GLView::updateKnownTouches(int num, const int ids[], const float xs[], const float ys[], bool forget) {
    Array* set = Array::createWithCapacity(num > 0 ? num : 1);
    for (int i = 0; i < num; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end()) continue;
        Point p = toViewPoints(xs[i], ys[i]);
        it->second->setTouchInfo(ids[i], p.x, p.y);
        // The touch joins the set before the map's reference is released, or that release could
        // destroy it before the dispatch.
        set->addObject(it->second);
        if (!forget) continue;
        it->second->release();
        m_touches.erase(it);
    }
    return set;
}

void GLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    if (Director* director = Director::existingDirector()) director->setHasTouch();
    Array* set = updateKnownTouches(num, ids, xs, ys, false);
    if (set->count() == 0) return;
    if (TouchDispatcher* dispatcher = touchDispatcher()) dispatcher->touchesMoved(set, nullptr);
}

void GLView::finishTouches(int num, const int ids[], const float xs[], const float ys[], bool cancelled) {
    // The touches are forgotten even when there is no dispatcher, so their ids are free for new
    // touches.
    Array* set = updateKnownTouches(num, ids, xs, ys, true);
    if (set->count() == 0) return;
    TouchDispatcher* dispatcher = touchDispatcher();
    if (!dispatcher) return;
    if (cancelled)
        dispatcher->touchesCancelled(set, nullptr);
    else
        dispatcher->touchesEnded(set, nullptr);
}

void GLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, false);
}

void GLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    finishTouches(num, ids, xs, ys, true);
}

bool GLView::handleKey(int keyCode) {
    Director* director = Director::existingDirector();
    // A false result means the key was not handled, which is also the answer for keys other than
    // back and menu.
    if (!director || !director->getKeypadDispatcher()) return false;
    if (keyCode == kKeyCodeBack) return director->getKeypadDispatcher()->dispatchKeypadMSG(kTypeBackClicked);
    if (keyCode == kKeyCodeMenu) return director->getKeypadDispatcher()->dispatchKeypadMSG(kTypeMenuClicked);
    return false;
}

bool GLView::handleInsertText(const std::string& text) {
    return IMEDispatcher::sharedDispatcher()->dispatchInsertText(text);
}

} // namespace engine
