#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollViewDelegate.h"

namespace engine {

// A window of view size onto a container node that a finger drags along
// its direction: horizontal 0, vertical 1, both 2. The content offset is
// the container's position; it lies between the minimum offset (the
// content's far end at the view's far edge) and (0, 0). A released drag
// glides on, slowing each frame, and a bounceable view may be dragged past
// the ends and springs back. With clipping on, the content is cut to the
// view's box by the scissor test (inside any scissor already set).
class ScrollView : public Layer {
public:
    enum Direction : int { kDirectionHorizontal = 0, kDirectionVertical = 1, kDirectionBoth = 2 };
    static constexpr int kAnimatedScrollTag = 0x5C2011;
    // A touch must move this far (points) before it drags the content.
    static constexpr float kMoveThreshold = 6.0f;
    // Each frame of a glide keeps this share of the last step.
    static constexpr float kDecelerateRate = 0.95f;
    // A glide ends when its step is below this many points.
    static constexpr float kDecelerateStop = 1.0f;
    static constexpr float kBounceSeconds = 0.15f;

    ~ScrollView() override;

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    // The container defaults to a new layer; false when the layer fails.
    virtual bool initWithViewSize(const Size& viewSize, Node* container);

    Node* getContainer() const { return m_pContainer; }
    void setContainer(Node* container);
    const Size& getViewSize() const { return m_tViewSize; }
    void setViewSize(const Size& size);
    int getDirection() const { return m_eDirection; }
    void setDirection(int direction) { m_eDirection = direction; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    ScrollViewDelegate* getDelegate() const { return m_pDelegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_pDelegate = delegate; }

    // The container's size.
    void setContentSize(const Size& size) override;
    const Size& getScrollContentSize() const;

    Point getContentOffset() const;
    // Animated: a move over kBounceSeconds.
    void setContentOffset(Point offset, bool animated = false);
    void setContentOffsetInDuration(Point offset, float seconds);
    Point minContainerOffset() const;
    Point maxContainerOffset() const;
    // Brings an offset outside the bounds back inside them.
    void relocateContainer(bool animated);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isDecelerating() const { return m_bDecelerating; }
    // Whether the content moves: dragged, gliding or animated.
    virtual bool isMoving() const;
    // (added by the system) whether the view is being scrolled.
    bool qelGetIsScrolling() const { return isMoving(); }
    // Whether the node's box (in the container) meets the view.
    bool isNodeVisible(Node* node) const;
    // The view's box in world points.
    Rect getViewRect() const;

    // One frame of a glide; ends it when it has come to rest.
    void deaccelerateScrolling(float dt);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    // A targeted delegate that does not swallow.
    void registerWithTouchDispatcher() override;

    void visit() override;
    void addChild(Node* child, int zOrder, int tag) override;
    using Layer::addChild;

protected:
    Point clampOffset(Point offset) const;
    void stopAnimatedScroll();
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll();
    void stopDecelerating();
    void beforeDraw();
    void afterDraw();

    Node* m_pContainer = nullptr; // retained
    Size m_tViewSize;
    int m_eDirection = kDirectionBoth;
    bool m_bBounceable = true;
    bool m_bClippingToBounds = true;
    bool m_bDragging = false;
    bool m_bTouchMoved = false;
    bool m_bDecelerating = false;
    bool m_bAnimating = false;
    ScrollViewDelegate* m_pDelegate = nullptr;
    Touch* m_pTrackedTouch = nullptr; // the one finger that drags
    Point m_tTouchPoint;              // last touch point in the view's space
    Point m_tScrollDistance;          // last step of the drag or glide
    // Scissor state before this view's visit.
    bool m_bScissorRestored = false;
    bool m_bHadScissor = false;
    Rect m_tParentScissor;
};

} // namespace engine
