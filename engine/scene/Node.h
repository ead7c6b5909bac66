#pragma once

#include "engine/base/AffineTransform.h"
#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/director/Scheduler.h"

#include <vector>

namespace engine {

class Action;
class ActionManager;
class GLProgram;
class Touch;

inline constexpr int kNodeTagInvalid = -1;

// The scene-graph node. Children are kept sorted by z order, ties in the
// order they arrived (stable); a reordered child arrives anew. A node is
// running between onEnter and onExit; its timers and actions are paused
// while it is not.
class Node : public Object {
public:
    Node();
    ~Node() override;

    static Node* create();
    virtual bool init();

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    virtual void removeChild(Node* child, bool cleanup);
    void removeChild(Node* child) { removeChild(child, true); }
    virtual void removeChildByTag(int tag, bool cleanup);
    void removeChildByTag(int tag) { removeChildByTag(tag, true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    // Sorting happens as children arrive; kept for callers that ask for it.
    virtual void sortAllChildren() {}
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return m_children; }
    unsigned getChildrenCount() const { return static_cast<unsigned>(m_children.size()); }
    Node* getParent() const { return m_pParent; }
    virtual void setParent(Node* parent) { m_pParent = parent; }

    // --- properties ---
    const Point& getPosition() const { return m_obPosition; }
    virtual void setPosition(const Point& position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    float getPositionX() const { return m_obPosition.x; }
    float getPositionY() const { return m_obPosition.y; }
    void setPositionX(float x) { setPosition(Point(x, m_obPosition.y)); }
    void setPositionY(float y) { setPosition(Point(m_obPosition.x, y)); }

    float getRotation() const { return m_fRotation; }
    virtual void setRotation(float degrees);
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);
    // The common scale; asserts when X and Y differ, and answers X.
    float getScale() const;
    float getSkewX() const { return m_fSkewX; }
    float getSkewY() const { return m_fSkewY; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);

    const Point& getAnchorPoint() const { return m_obAnchorPoint; }
    virtual void setAnchorPoint(const Point& anchor);
    const Point& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    const Size& getContentSize() const { return m_obContentSize; }
    virtual void setContentSize(const Size& size);
    // Content size times the director's content scale factor.
    Size getContentSizeInPixels() const;
    bool isIgnoreAnchorPointForPosition() const { return m_bIgnoreAnchorPointForPosition; }
    virtual void ignoreAnchorPointForPosition(bool ignore);

    int getZOrder() const { return m_nZOrder; }
    // Sets the z order; under a parent, reorders through the parent.
    virtual void setZOrder(int zOrder);
    float getVertexZ() const { return m_fVertexZ; }
    virtual void setVertexZ(float z) { m_fVertexZ = z; }
    unsigned getOrderOfArrival() const { return m_uOrderOfArrival; }

    bool isVisible() const { return m_bVisible; }
    virtual void setVisible(bool visible);
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }
    void* getUserData() const { return m_pUserData; }
    void setUserData(void* data) { m_pUserData = data; }
    Object* getUserObject() const { return m_pUserObject; }
    // Retained.
    void setUserObject(Object* object);

    GLProgram* getShaderProgram() const { return m_pShaderProgram; }
    // Retained.
    void setShaderProgram(GLProgram* program);

    // --- life cycle ---
    bool isRunning() const { return m_bRunning; }
    // For nodes driven outside a scene.
    void setRunning(bool running) { m_bRunning = running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops the actions and timers of this node and its children.
    virtual void cleanup();

    // --- drawing ---
    // Draws this node alone, in its own space.
    virtual void draw() {}
    // Draws the subtree: children below z 0, self, the rest.
    virtual void visit();
    // Multiplies the model-view matrix by this node's transform.
    virtual void transform();

    // --- transforms ---
    Rect boundingBox() const;
    virtual AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(const Point& worldPoint) const;
    Point convertToWorldSpace(const Point& nodePoint) const;
    // Relative to the anchor point.
    Point convertToNodeSpaceAR(const Point& worldPoint) const;
    Point convertToWorldSpaceAR(const Point& nodePoint) const;
    Point convertTouchToNodeSpace(const Touch* touch) const;
    Point convertTouchToNodeSpaceAR(const Touch* touch) const;

    // --- actions ---
    ActionManager* getActionManager() const { return m_pActionManager; }
    void setActionManager(ActionManager* actionManager);
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    unsigned numberOfRunningActions();

    // --- scheduling ---
    Scheduler* getScheduler() const { return m_pScheduler; }
    void setScheduler(Scheduler* scheduler);
    bool isScheduled(SelSchedule selector) const;
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SelSchedule selector) { schedule(selector, 0.0f, kRepeatForever, 0.0f); }
    void schedule(SelSchedule selector, float interval) { schedule(selector, interval, kRepeatForever, 0.0f); }
    void schedule(SelSchedule selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SelSchedule selector, float delay) { schedule(selector, 0.0f, 0, delay); }
    void unschedule(SelSchedule selector);
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

protected:
    // Inserts the child at its place in z order.
    void insertChild(Node* child, int zOrder);
    void detachChild(Node* child, bool cleanup);
    void setTransformDirty() { m_bTransformDirty = m_bInverseDirty = true; }

    float m_fRotation = 0;
    float m_fScaleX = 1, m_fScaleY = 1;
    float m_fSkewX = 0, m_fSkewY = 0;
    float m_fVertexZ = 0;
    Point m_obPosition;
    Point m_obAnchorPoint;
    Point m_obAnchorPointInPoints;
    Size m_obContentSize;
    int m_nZOrder = 0;
    unsigned m_uOrderOfArrival = 0;
    int m_nTag = kNodeTagInvalid;

    std::vector<Node*> m_children; // retained
    Node* m_pParent = nullptr;
    void* m_pUserData = nullptr;
    Object* m_pUserObject = nullptr;
    GLProgram* m_pShaderProgram = nullptr;
    Scheduler* m_pScheduler = nullptr;         // retained
    ActionManager* m_pActionManager = nullptr; // retained

    mutable AffineTransform m_sTransform;
    mutable AffineTransform m_sInverse;
    mutable bool m_bTransformDirty = true;
    mutable bool m_bInverseDirty = true;

    bool m_bRunning = false;
    bool m_bVisible = true;
    bool m_bIgnoreAnchorPointForPosition = false;
};

} // namespace engine
