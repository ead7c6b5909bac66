/*
 * Shows a window onto a container node and scrolls by moving that container: the content offset is
 * the container's position. A drag moves it directly, the release starts a glide that
 * deaccelerateScrolling runs tick by tick, and when the glide ends outside the limits,
 * relocateContainer springs it back with an animated move. A touch that takes hold stops both.
 * Children and content sizes given to the view go on to the container, and drawing is clipped with
 * a scissor rectangle set before the children are visited and undone after.
 */
#include "engine/ui/ScrollView.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/render/MatrixStack.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScrollView::~ScrollView() {
    if (m_pContainer) m_pContainer->release();
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    return initWithViewSize(Size(200, 200), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) {
        container = Layer::create();
        if (!container) return false;
    }
    setContainer(container);
    setViewSize(viewSize);
    setIsTouchEnabled(true);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == m_pContainer) return;
    // Retained first, since removing the old container could otherwise free a new one that only it
    // kept alive.
    container->retain();
    if (m_pContainer) {
        removeChild(m_pContainer, true);
        m_pContainer->release();
    }
    m_pContainer = container;
    m_pContainer->ignoreAnchorPointForPosition(false);
    // With the anchor at its lower left corner the container's position is the offset, which
    // minContainerOffset relies on.
    m_pContainer->setAnchorPoint(Point(0, 0));
    m_pContainer->setPosition(Point(0, 0));
    Layer::addChild(m_pContainer, 0, m_pContainer->getTag());
}

void ScrollView::setViewSize(const Size& size) {
    m_tViewSize = size;
    // The base method is called directly, because the view's own setContentSize resizes the
    // container.
    Layer::setContentSize(size);
}

void ScrollView::setContentSize(const Size& size) {
    if (!m_pContainer) {
        Layer::setContentSize(size);
        return;
    }
    m_pContainer->setContentSize(size);
}

const Size& ScrollView::getScrollContentSize() const {
    return m_pContainer ? m_pContainer->getContentSize() : getContentSize();
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (!child) return;
    if (m_pContainer && child != m_pContainer) {
        m_pContainer->addChild(child, zOrder, tag);
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

Point ScrollView::getContentOffset() const {
    return m_pContainer ? m_pContainer->getPosition() : PointZero;
}

// This offset puts the content's top right corner on the view's. A view 200 high with content 500
// high at scale 1 gives y = -300, so y runs from -300 (top shown) to 0 (bottom shown); content 100
// high gives 100, above the maximum of 0.
Point ScrollView::minContainerOffset() const {
    if (!m_pContainer) return PointZero;
    const Size& content = m_pContainer->getContentSize();
    return Point(m_tViewSize.width - content.width * m_pContainer->getScaleX(),
                 m_tViewSize.height - content.height * m_pContainer->getScaleY());
}

Point ScrollView::maxContainerOffset() const {
    return PointZero;
}

Point ScrollView::clampOffset(Point offset) const {
    // low may exceed high, which std::clamp does not permit; the outer max lets low win.
    const Point low = minContainerOffset(), high = maxContainerOffset();
    // A content smaller than the view rests at the minimum (its top edge at
    // the view's top).
    offset.x = std::max(low.x, std::min(offset.x, high.x));
    offset.y = std::max(low.y, std::min(offset.y, high.y));
    return offset;
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!m_pContainer) return;
    if (animated) {
        setContentOffsetInDuration(offset, kBounceSeconds);
        return;
    }
    if (!m_bBounceable) offset = clampOffset(offset);
    m_pContainer->setPosition(offset);
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffsetInDuration(Point offset, float seconds) {
    if (!m_pContainer) return;
    stopAnimatedScroll();
    auto* move = MoveTo::create(seconds, offset);
    auto* done = CallFunc::create([this] { stoppedAnimatedScroll(); });
    Action* sequence = Sequence::create({move, done});
    sequence->setTag(kAnimatedScrollTag);
    m_pContainer->runAction(sequence);
    m_bAnimating = true;
    // MoveTo shifts the container without telling the delegate, so this runs alongside it and
    // reports the steps.
    schedule(schedule_selector(ScrollView::performedAnimatedScroll));
}

void ScrollView::stopAnimatedScroll() {
    if (!m_bAnimating) return;
    // Stopping the sequence also drops its closing callback, so the unscheduling and the flag are
    // handled here.
    m_pContainer->stopActionByTag(kAnimatedScrollTag);
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    m_bAnimating = false;
}

void ScrollView::performedAnimatedScroll(float) {
    if (m_bDragging) {
        stopAnimatedScroll();
        return;
    }
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ScrollView::stoppedAnimatedScroll() {
    unschedule(schedule_selector(ScrollView::performedAnimatedScroll));
    m_bAnimating = false;
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
}

void ScrollView::relocateContainer(bool animated) {
    const Point now = getContentOffset();
    const Point inside = clampOffset(now);
    if (inside != now) setContentOffset(inside, animated);
}

bool ScrollView::isMoving() const {
    return (m_bDragging && m_bTouchMoved) || m_bDecelerating || m_bAnimating;
}

Rect ScrollView::getViewRect() const {
    const Point origin = convertToWorldSpace(PointZero);
    float scaleX = 1, scaleY = 1;
    for (const Node* node = this; node; node = node->getParent()) {
        scaleX *= node->getScaleX();
        scaleY *= node->getScaleY();
    }
    Rect rect(origin.x, origin.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
    // A negative scale gives a negative size, which is turned round: origin 300 and width 200 at
    // scale -1 become origin 100 and width 200.
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

bool ScrollView::isNodeVisible(Node* node) const {
    if (!node || !m_pContainer) return false;
    const Point offset = getContentOffset();
    // The view in the container's own coordinates: offset y = -300 at scale 2 with a view of 200
    // by 200 gives y = 150 and a size of 100 by 100. The node's box is in its parent's
    // coordinates, so the node has to be a direct child of the container.
    const Rect view(-offset.x / m_pContainer->getScaleX(), -offset.y / m_pContainer->getScaleY(),
                    m_tViewSize.width / m_pContainer->getScaleX(),
                    m_tViewSize.height / m_pContainer->getScaleY());
    return view.intersectsRect(node->boundingBox());
}

void ScrollView::stopDecelerating() {
    if (!m_bDecelerating) return;
    unschedule(schedule_selector(ScrollView::deaccelerateScrolling));
    m_bDecelerating = false;
}

void ScrollView::deaccelerateScrolling(float) {
    // Called outside a glide, it only brings the offset back in bounds.
    if (!m_bDecelerating) m_tScrollDistance = PointZero;
    if (m_bDragging || !m_pContainer) {
        stopDecelerating();
        return;
    }
    // The distance is per call, not per second, and shrinks by kDecelerateRate after each move.
    Point next = m_pContainer->getPosition() + m_tScrollDistance;
    if (!m_bBounceable) next = clampOffset(next);
    m_pContainer->setPosition(next);
    if (m_pDelegate) m_pDelegate->scrollViewDidScroll(this);
    m_tScrollDistance = m_tScrollDistance * kDecelerateRate;

    const Point low = minContainerOffset(), high = maxContainerOffset();
    const bool resting = std::fabs(m_tScrollDistance.x) <= kDecelerateStop &&
                         std::fabs(m_tScrollDistance.y) <= kDecelerateStop;
    // Past an end by more than a view's share, the glide gives way to the
    // spring-back.
    const float slackX = m_tViewSize.width / 8, slackY = m_tViewSize.height / 8;
    const bool farOut = next.x < low.x - slackX || next.x > high.x + slackX || next.y < low.y - slackY ||
                        next.y > high.y + slackY;
    if (resting || farOut) {
        // Stopped before the spring-back, so that the next tick does not add its distance to the
        // animated move.
        stopDecelerating();
        relocateContainer(true);
    }
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
    if (!isVisible() || !Node::isAllParentVisible(this) || !m_pContainer) return false;
    // One finger drags; a second one cannot take over.
    if (m_pTrackedTouch) return false;
    if (!getViewRect().containsPoint(touch->getLocation())) return false;
    m_pTrackedTouch = touch;
    // Measured in the view's space, which stays still while the container moves under the finger.
    m_tTouchPoint = convertTouchToNodeSpace(touch);
    m_bTouchMoved = false;
    m_bDragging = true;
    m_tScrollDistance = PointZero;
    stopDecelerating();
    stopAnimatedScroll();
    return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
    if (touch != m_pTrackedTouch || !m_bDragging) return;
    const Point now = convertTouchToNodeSpace(touch);
    Point step = now - m_tTouchPoint;
    // m_tTouchPoint stays put below the threshold, so small moves add up until they count as a
    // drag. Once they do, later moves of any length count.
    if (!m_bTouchMoved && step.length() < kMoveThreshold) return;
    if (m_eDirection == kDirectionVertical) step.x = 0;
    if (m_eDirection == kDirectionHorizontal) step.y = 0;
    m_tTouchPoint = now;
    // The last step of the drag becomes the first step of the glide.
    m_tScrollDistance = step;
    m_bTouchMoved = true;
    setContentOffset(getContentOffset() + step);
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
    if (touch != m_pTrackedTouch) return;
    m_pTrackedTouch = nullptr;
    if (m_bTouchMoved) {
        m_bDecelerating = true;
        schedule(schedule_selector(ScrollView::deaccelerateScrolling));
    }
    m_bDragging = false;
    m_bTouchMoved = false;
}

void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
    if (touch != m_pTrackedTouch) return;
    m_pTrackedTouch = nullptr;
    m_bDragging = false;
    m_bTouchMoved = false;
    // A cancelled drag gets no glide, only the way back into the limits.
    relocateContainer(true);
}

void ScrollView::registerWithTouchDispatcher() {
    Director::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriorityStr(true),
                                                                          false);
}

void ScrollView::beforeDraw() {
    // True only between a beforeDraw that set the scissor and the afterDraw that puts the old
    // state back, so afterDraw does nothing when clipping is off.
    m_bScissorRestored = false;
    if (!m_bClippingToBounds) return;
    GLView* view = Director::sharedDirector()->getOpenGLView();
    if (!view) return;
    m_bHadScissor = view->isScissorEnabled();
    m_tParentScissor = view->getScissorRect();
    Rect box = getViewRect();
    if (m_bHadScissor) {
        // A nested view must not show more than the outer scissor: an outer range of 0 to 100 and
        // a view from 50 to 250 leave 50 to 100. Without overlap the size is 0, not negative.
        const float left = std::max(box.getMinX(), m_tParentScissor.getMinX());
        const float bottom = std::max(box.getMinY(), m_tParentScissor.getMinY());
        const float right = std::min(box.getMaxX(), m_tParentScissor.getMaxX());
        const float top = std::min(box.getMaxY(), m_tParentScissor.getMaxY());
        box = Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
    }
    view->setScissorEnabled(true);
    view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
    m_bScissorRestored = true;
}

void ScrollView::afterDraw() {
    if (!m_bScissorRestored) return;
    GLView* view = Director::sharedDirector()->getOpenGLView();
    if (m_bHadScissor) {
        view->setScissorInPoints(m_tParentScissor.origin.x, m_tParentScissor.origin.y,
                                 m_tParentScissor.size.width, m_tParentScissor.size.height);
    } else {
        view->setScissorEnabled(false);
    }
    m_bScissorRestored = false;
}

void ScrollView::visit() {
    if (!isVisible()) {
        genVisitIndex();
        return;
    }
    ModelViewScope scope;
    transform();
    beforeDraw();
    const auto& children = getChildren();
    std::size_t i = 0;
    // Children with negative z go under the view's own drawing. The loop stops at the first other
    // child, so it counts on a list in z order, and i carries on from there below.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        children[i]->visit();
    draw();
    genVisitIndex();
    for (; i < children.size(); ++i)
        children[i]->visit();
    afterDraw();
}

} // namespace engine
