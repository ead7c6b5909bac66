/*
 * Keeps a tree of retained children, places them in space, and carries entering, leaving and
 * drawing down through the subtree. Children are inserted at their sorted place, so drawing needs
 * no sorting step; an index by tag is built on demand and has to change along with the list.
 * Setters that affect placement mark two cached matrices dirty, and the next query rebuilds them.
 * Timers and actions go to a scheduler and an action manager that the node retains; work added
 * while the node is not running starts paused, and onEnter() resumes it.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/GridBase.h"
#include "engine/base/Array.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/render/GLProgram.h"
#include "engine/render/MatrixStack.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace engine {

namespace {

// Arrival stamps of children, shared by all nodes so that a reordered
// child arrives after every other.
unsigned s_globalOrderOfArrival = 1;

// The frame's draw-order counter, shared by all nodes.
int s_visitIndex = 0;

// Nodes with at least this many children index them by tag when asked.
constexpr std::size_t kTagIndexFrom = 32;

// The order of children: z order, then arrival.
bool drawnBefore(const Node* a, const Node* b) {
    // The binary search in findChild() relies on the child list being sorted by this same order,
    // so the two must change together.
    return a->getZOrder() < b->getZOrder() ||
           (a->getZOrder() == b->getZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
}

float degreesToRadians(float degrees) {
    return degrees * static_cast<float>(M_PI) / 180.0f;
}

} // namespace

// Per tag: the first child with it (in child order) and how many have it.
struct Node::TagIndex {
    // The count tells unindexChild() when the last child with a tag has gone, so the entry can be
    // dropped without scanning the children.
    struct Entry {
        Node* first = nullptr;
        unsigned count = 0;
    };
    std::unordered_map<int, Entry> byTag;
};

Node::Node() {
    Director* director = Director::sharedDirector();
    m_pScheduler = director->getScheduler();
    if (m_pScheduler) m_pScheduler->retain();
    m_pActionManager = director->getActionManager();
    if (m_pActionManager) m_pActionManager->retain();
}

Node::~Node() {
    // A child may outlive this node if someone else retains it, so its parent pointer is cleared
    // before the release.
    for (Node* child : m_children) {
        child->m_pParent = nullptr;
        child->release();
    }
    m_children.clear();
    releaseCallbackRef();
    if (m_pSoundStrArr) m_pSoundStrArr->release();
    if (m_pUserObject) m_pUserObject->release();
    if (m_pShaderProgram) m_pShaderProgram->release();
    if (m_pGrid) m_pGrid->release();
    if (m_pActionManager) m_pActionManager->release();
    if (m_pScheduler) m_pScheduler->release();
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

Object* Node::copyWithZone(CopyZone* zone) {
    // A node supplied through the zone only receives the common state; copying children is then
    // left to whoever supplied it. A null zone, or a zone object that is not a Node, leads to a
    // new plain node.
    Node* copy = zone && zone->object ? dynamic_cast<Node*>(zone->object) : nullptr;
    const bool madeHere = copy == nullptr;
    if (madeHere) {
        copy = new Node();
        copy->init();
    }
    copyNodeStateInto(copy);
    if (madeHere) copyAllSpriteChild(copy);
    return copy;
}

// Goes through the target's setters, so overrides in its class run and its matrices are marked
// dirty. The z order is not part of this state; copyAllSpriteChild() hands it to addChild()
// instead.
void Node::copyNodeStateInto(Node* target) const {
    target->setPosition(getPosition());
    target->setScaleX(getScaleX());
    target->setScaleY(getScaleY());
    target->setRotation(getRotation());
    target->setSkewX(getSkewX());
    target->setSkewY(getSkewY());
    target->setAnchorPoint(getAnchorPoint());
    target->setContentSize(getContentSize());
    target->setVisible(isVisible());
    target->setTag(getTag());
    target->setLuaName(getLuaName());
    target->setStringTag(getStringTag());
}

void Node::copyAllSpriteChild(Node* target) const {
    for (Node* child : getChildren()) {
        auto* childCopy = dynamic_cast<Node*>(child->copy());
        if (!childCopy) continue;
        target->addChild(childCopy, child->getZOrder(), child->getTag());
        // addChild() has retained the copy, so the reference that came with copy() is given up
        // here and the target is left as the owner.
        childCopy->release();
    }
}

std::string Node::getCustomProperty(const std::string& key) const {
    const auto found = m_customProperties.find(key);
    return found == m_customProperties.end() ? std::string() : found->second;
}

bool Node::init() {
    return true;
}

// --- hierarchy ---

void Node::addChild(Node* child) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (child) addChild(child, child->m_nZOrder, child->m_nTag);
}

void Node::addChild(Node* child, int zOrder) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-nil");
    if (child) addChild(child, zOrder, child->m_nTag);
}

// The shorter overloads end up here, filling in the child's current z order or tag. A child that
// already has a parent is refused, so it has to be removed from the old one first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    if (child->m_pParent || child == this) {
        ENGINE_ASSERT(false, "child already added. It can't be added again");
        return;
    }
    // The tag is set before insertChild(), which files the child in the tag index under it.
    child->m_nTag = tag;
    insertChild(child, zOrder);
    child->setParent(this);
    // A parent that is already running has passed its own enter steps, so a late child is taken
    // through both of them here.
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->retain();
    child->m_nZOrder = zOrder;
    child->m_uOrderOfArrival = s_globalOrderOfArrival++;
    // The new stamp is the latest, so searching by z order alone is enough: upper_bound lands
    // behind the equals. With z orders 0, 0, 1, a new child of z 0 goes in at position 2.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), zOrder,
                               [](int z, const Node* n) { return z < n->m_nZOrder; });
    m_children.insert(at, child);
    indexChild(child);
}

std::vector<Node*>::iterator Node::findChild(const Node* child) {
    // The binary search is tried only for a child that names this node as its parent. If it
    // misses, a linear search decides, so a child that has left the list but still has its parent
    // pointer yields end().
    if (!child || child->m_pParent != this) return std::find(m_children.begin(), m_children.end(), child);
    auto at = std::lower_bound(m_children.begin(), m_children.end(), child, drawnBefore);
    return at != m_children.end() && *at == child ? at
                                                  : std::find(m_children.begin(), m_children.end(), child);
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = findChild(child);
    if (it == m_children.end()) {
        ENGINE_ASSERT(false, "Child doesn't exist");
        return;
    }
    // The child leaves the list while its old z order still matches its place; changing the value
    // first would leave the list unsorted. It then re-enters with a new stamp, behind its equals,
    // even when the z order is unchanged.
    m_children.erase(it);
    unindexChild(child, child->m_nTag);
    child->m_nZOrder = zOrder;
    child->m_uOrderOfArrival = s_globalOrderOfArrival++;
    auto at = std::upper_bound(m_children.begin(), m_children.end(), zOrder,
                               [](int z, const Node* n) { return z < n->m_nZOrder; });
    m_children.insert(at, child);
    indexChild(child);
}

// Needs the child's tag, z order and arrival stamp to be final, since it compares them with the
// first child on record. Does nothing until getChildByTag() has built the index.
void Node::indexChild(Node* child) const {
    if (!m_pTagIndex) return;
    TagIndex::Entry& entry = m_pTagIndex->byTag[child->m_nTag];
    if (entry.count == 0 || drawnBefore(child, entry.first)) entry.first = child;
    ++entry.count;
}

// After the child left m_children (or before it comes back under another tag).
void Node::unindexChild(Node* child, int tag) const {
    if (!m_pTagIndex) return;
    auto it = m_pTagIndex->byTag.find(tag);
    if (it == m_pTagIndex->byTag.end()) return;
    if (--it->second.count == 0) {
        m_pTagIndex->byTag.erase(it);
        return;
    }
    // Losing a child that was not the first leaves the recorded first one valid, so the scan below
    // is needed only when the first one goes.
    if (it->second.first != child) return;
    // Another child has the tag: the first of them in child order.
    for (Node* other : m_children) {
        if (other != child && other->m_nTag == tag) {
            it->second.first = other;
            return;
        }
    }
}

void Node::setTag(int tag) {
    if (tag == m_nTag) return;
    const int old = m_nTag;
    // The new tag is stored before the parent is told, because indexChild() reads it from the node
    // while unindexChild() takes the old one as an argument.
    m_nTag = tag;
    if (m_pParent && m_pParent->m_pTagIndex) {
        m_pParent->unindexChild(this, old);
        m_pParent->indexChild(this);
    }
}

void Node::setZOrder(int zOrder) {
    if (m_pParent)
        m_pParent->reorderChild(this, zOrder);
    else
        m_nZOrder = zOrder;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || findChild(child) == m_children.end()) return;
    detachChild(child, cleanup);
}

// The child must be in the list, as removeChild() checks beforehand. The list's reference is kept
// until the last line, so the child stays alive through its exit steps and cleanup; the parent
// pointer is cleared before that release, which may destroy it.
void Node::detachChild(Node* child, bool cleanup) {
    // Out of the list first, so that a child removing itself from its exit
    // step finds nothing to remove; it keeps its parent until it is done.
    m_children.erase(findChild(child));
    unindexChild(child, child->m_nTag);
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
    else
        log("removeChildByTag(tag = %d): child not found!", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // The list is emptied before any callback runs, so a child that removes itself while exiting
    // finds nothing to remove. The tag index goes with it, as its pointers describe the old list.
    children.swap(m_children);
    m_pTagIndex.reset();
    for (Node* child : children) {
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // Releasing waits until the whole group has exited, so a child's exit step can still reach its
    // siblings.
    for (Node* child : children)
        child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_pParent) m_pParent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    ENGINE_ASSERT(tag != kNodeTagInvalid, "Invalid tag");
    // Small families are scanned directly. From 32 children on, the first lookup builds the index,
    // and it then stays in use even if the count drops again; removing all children at once
    // discards it.
    if (!m_pTagIndex && m_children.size() >= kTagIndexFrom) {
        m_pTagIndex = std::make_unique<TagIndex>();
        for (Node* child : m_children)
            indexChild(child);
    }
    if (m_pTagIndex) {
        auto it = m_pTagIndex->byTag.find(tag);
        return it == m_pTagIndex->byTag.end() ? nullptr : it->second.first;
    }
    for (Node* child : m_children) {
        if (child->m_nTag == tag) return child;
    }
    return nullptr;
}

// --- properties ---

void Node::setPosition(const Point& position) {
    m_obPosition = position;
    setTransformDirty();
}

void Node::setRotation(float degrees) {
    m_fRotation = degrees;
    setTransformDirty();
}

void Node::setScaleX(float scaleX) {
    m_fScaleX = scaleX;
    setTransformDirty();
}

void Node::setScaleY(float scaleY) {
    m_fScaleY = scaleY;
    setTransformDirty();
}

// Writes both fields directly, so a subclass that overrides setScaleX() or setScaleY() is not
// called from here and needs its own override of setScale().
void Node::setScale(float scale) {
    m_fScaleX = m_fScaleY = scale;
    setTransformDirty();
}

float Node::getScale() const {
    ENGINE_ASSERT(m_fScaleX == m_fScaleY, "Node#scale. ScaleX != ScaleY. Don't know which one to return");
    return m_fScaleX;
}

void Node::setSkewX(float degrees) {
    m_fSkewX = degrees;
    setTransformDirty();
}

void Node::setSkewY(float degrees) {
    m_fSkewY = degrees;
    setTransformDirty();
}

void Node::setAnchorPoint(const Point& anchor) {
    if (anchor == m_obAnchorPoint) return;
    m_obAnchorPoint = anchor;
    // The anchor in points is the content size times the anchor fraction, and setContentSize()
    // keeps the same rule. A 100 by 50 node with anchor (0.5, 0.5) gives (50, 25).
    m_obAnchorPointInPoints = Point(m_obContentSize.width * anchor.x, m_obContentSize.height * anchor.y);
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == m_obContentSize) return;
    m_obContentSize = size;
    m_obAnchorPointInPoints = Point(size.width * m_obAnchorPoint.x, size.height * m_obAnchorPoint.y);
    setTransformDirty();
}

Size Node::getContentSizeInPixels() const {
    Director* director = Director::existingDirector();
    // Without an existing director the factor is 1, so points and pixels are the same.
    return m_obContentSize * (director ? director->getContentScaleFactor() : 1.0f);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_bIgnoreAnchorPointForPosition) return;
    m_bIgnoreAnchorPointForPosition = ignore;
    setTransformDirty();
}

void Node::setVisible(bool visible) {
    m_bVisible = visible;
}

void Node::setUserObject(Object* object) {
    replaceRetained(m_pUserObject, object);
}

void Node::setShaderProgram(GLProgram* program) {
    replaceRetained(m_pShaderProgram, program);
}

void Node::setGrid(GridBase* grid) {
    replaceRetained(m_pGrid, grid);
}

// --- life cycle ---

namespace {
// Calls f on each child present at the start that is still a child when
// its turn comes (children may change from inside f).
template <class F> void forEachChild(Node* parent, const std::vector<Node*>& children, F f) {
    // Works on a copy of the list, because a callback may add or remove children and invalidate
    // iterators. The whole copy is retained first, so a sibling removed by an earlier callback is
    // still a valid object when its parent is checked.
    std::vector<Node*> snapshot = children;
    for (Node* child : snapshot)
        child->retain();
    for (Node* child : snapshot) {
        if (child->getParent() == parent) f(child);
    }
    for (Node* child : snapshot)
        child->release();
}
} // namespace

void Node::onEnter() {
    // Set before the children enter: a child added from inside one of their onEnter() calls is
    // then entered by addChild() itself, and the snapshot does not hold it, so this pass does not
    // enter it twice.
    m_bRunning = true;
    forEachChild(this, m_children, [](Node* child) { child->onEnter(); });
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    forEachChild(this, m_children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild(this, m_children, [](Node* child) { child->onExitTransitionDidStart(); });
}

// The node pauses its own timers and actions and stops counting as running before its children
// exit, so anything it schedules from then on starts paused.
void Node::onExit() {
    pauseSchedulerAndActions();
    m_bRunning = false;
    forEachChild(this, m_children, [](Node* child) { child->onExit(); });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChild(this, m_children, [](Node* child) { child->cleanup(); });
}

// --- drawing ---

void Node::visit() {
    // A hidden node still takes a visit index, but its children are not visited and keep the index
    // they had.
    if (!m_bVisible) {
        genVisitIndex();
        return;
    }
    GridBase* grid = m_pGrid && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid) {
        // The grid is held across the visit, because a callback may replace it through setGrid();
        // afterDraw() has to reach the same object that got beforeDraw().
        grid->retain();
        grid->beforeDraw();
        visitContents();
        grid->afterDraw();
        grid->release();
        return;
    }
    visitContents();
}

// The scope object lives until the function returns, so it spans the transform, the node's own
// drawing and both child loops.
void Node::visitContents() {
    ModelViewScope scope;
    transform();
    std::size_t i = 0;
    // The child is retained around its visit, since it may remove itself from the tree while it is
    // being drawn.
    auto visitChild = [](Node* child) {
        child->retain();
        child->visit();
        child->release();
    };
    // The list is sorted by z order, so this loop can stop at the first child that is not negative
    // and the second loop goes on from there. Positions are used rather than iterators, and the
    // size is read again at each step, as visits may change the list.
    for (; i < m_children.size() && m_children[i]->m_nZOrder < 0; ++i)
        visitChild(m_children[i]);
    draw();
    // Taken between the two loops so that indexes follow the drawing order: with one leaf child at
    // z -1 and one at z 0, the first gets n, this node n + 1 and the other n + 2.
    genVisitIndex();
    for (; i < m_children.size(); ++i)
        visitChild(m_children[i]);
}

void Node::transform() {
    MatrixStack::modelView().multiply(nodeToParentTransform(), m_fVertexZ);
}

// --- transforms ---

AffineTransform Node::nodeToParentTransform() const {
    if (!m_bTransformDirty) return m_sTransform;

    Point position = m_obPosition;
    // With the flag set, the position names the node's bottom-left corner instead of its anchor;
    // adding the anchor offset here turns it into the anchor position used below.
    if (m_bIgnoreAnchorPointForPosition) position += m_obAnchorPointInPoints;

    // Positive rotation turns clockwise.
    const float radians = -degreesToRadians(m_fRotation);
    // At 90 degrees the cosine is 0 and the sine -1, so the node's x axis (1, 0) maps to (0, -1):
    // right turns to down, with y pointing up.
    const float c = std::cos(radians), s = std::sin(radians);
    // Rotation and scale, applied after the skew.
    AffineTransform rs{c * m_fScaleX, s * m_fScaleX, -s * m_fScaleY, c * m_fScaleY, 0, 0};
    AffineTransform linear = rs;
    if (m_fSkewX != 0 || m_fSkewY != 0) {
        AffineTransform skew{
            1, std::tan(degreesToRadians(m_fSkewY)), std::tan(degreesToRadians(m_fSkewX)), 1, 0, 0};
        linear = skew.concat(rs);
    }
    // The anchor point is the origin of rotation, scale and skew.
    const Point& a = m_obAnchorPointInPoints;
    // Chooses the translation so that the anchor lands exactly on the position. For a 100 by 50
    // node with a centred anchor, scale 2 and position (200, 100), tx = 200 - 2 * 50 = 100 and ty
    // = 100 - 2 * 25 = 50.
    linear.tx = position.x - (linear.a * a.x + linear.c * a.y);
    linear.ty = position.y - (linear.b * a.x + linear.d * a.y);

    m_sTransform = linear;
    m_bTransformDirty = false;
    return m_sTransform;
}

AffineTransform Node::parentToNodeTransform() const {
    // The inverse has its own flag, because rebuilding the forward matrix clears only the other
    // one. setTransformDirty() must therefore set both.
    if (m_bInverseDirty) {
        m_sInverse = nodeToParentTransform().invert();
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

// Starts with the node's own matrix and appends the ancestors' outwards up to the root. The result
// is not cached, since moving an ancestor does not mark its descendants dirty.
AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = m_pParent; p; p = p->m_pParent)
        t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().invert();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(const Point& worldPoint) const {
    // The plain conversion measures from the node's bottom-left corner; subtracting the anchor
    // offset makes the anchor the origin.
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

Point Node::convertToWorldSpaceAR(const Point& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

Point Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : PointZero;
}

Point Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : PointZero;
}

Rect Node::boundingBox() const {
    // The box starts at the node's own origin and is carried into the parent's space, so the
    // result is comparable with the boxes of siblings.
    Rect rect(0, 0, m_obContentSize.width, m_obContentSize.height);
    return nodeToParentTransform().applyRect(rect);
}

// --- actions ---

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == m_pActionManager) return;
    // Actions are stopped while the old manager is still at hand; after the exchange
    // stopAllActions() would only reach the new one. setScheduler() does the same with timers.
    stopAllActions();
    replaceRetained(m_pActionManager, actionManager);
}

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return nullptr;
    }
    // An action given to a node that is not running is added paused and waits for onEnter(). With
    // no manager nothing is added, yet the action is still returned.
    if (m_pActionManager) m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void Node::stopAllActions() {
    if (m_pActionManager) m_pActionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (m_pActionManager) m_pActionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    if (m_pActionManager) m_pActionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    return m_pActionManager ? m_pActionManager->getActionByTag(tag, this) : nullptr;
}

unsigned Node::numberOfRunningActions() {
    return m_pActionManager ? m_pActionManager->numberOfRunningActionsInTarget(this) : 0;
}

// --- scheduling ---

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == m_pScheduler) return;
    unscheduleAllSelectors();
    replaceRetained(m_pScheduler, scheduler);
}

bool Node::isScheduled(SelSchedule selector) const {
    return m_pScheduler && m_pScheduler->isScheduled(selector, const_cast<Node*>(this));
}

void Node::scheduleUpdateWithPriority(int priority) {
    if (m_pScheduler) m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void Node::unscheduleUpdate() {
    if (m_pScheduler) m_pScheduler->unscheduleUpdateForTarget(this);
}

void Node::schedule(SelSchedule selector, float interval, unsigned repeat, float delay) {
    if (!selector) {
        ENGINE_ASSERT(false, "Argument must be non-nil");
        return;
    }
    ENGINE_ASSERT(interval >= 0, "Argument must be positive");
    // A negative interval is raised to 0 should execution get past the assertion, and a timer set
    // up before the node runs starts paused.
    if (m_pScheduler)
        m_pScheduler->scheduleSelector(selector, this, std::max(0.0f, interval), repeat, delay, !m_bRunning);
}

void Node::unschedule(SelSchedule selector) {
    if (selector && m_pScheduler) m_pScheduler->unscheduleSelector(selector, this);
}

void Node::unscheduleAllSelectors() {
    if (m_pScheduler) m_pScheduler->unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    if (m_pScheduler) m_pScheduler->pauseTarget(this);
    if (m_pActionManager) m_pActionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    if (m_pScheduler) m_pScheduler->resumeTarget(this);
    if (m_pActionManager) m_pActionManager->resumeTarget(this);
}

// --- script touch routing ---

void Node::setGUID(const std::string& guid) {
    m_sGUID = guid;
    m_nGuidCheckSum = qelCalcCheckSum(guid.c_str());
}

int Node::qelCalcCheckSum(const char* text) {
    if (!text) return 0;
    int sum = 0;
    for (const char* c = text; *c; ++c)
        sum += static_cast<unsigned char>(*c);
    return sum;
}

const std::string& Node::getTouchPriorityStr(bool force) {
    if (m_sTouchPriorityStr.empty() || force) {
        // The full address, so that it converts back on 64-bit targets.
        char buffer[32];
        // At most 20 characters and a terminator are needed for a 64-bit value, so the buffer has
        // room. An address with its top bit set prints as a negative number, which strtoll() reads
        // back to the same value.
        std::snprintf(buffer, sizeof buffer, "%" PRIdPTR, reinterpret_cast<intptr_t>(this));
        m_sTouchPriorityStr = buffer;
    }
    return m_sTouchPriorityStr;
}

Node* Node::nodeFromTouchPriorityStr(const std::string& text) {
    if (text.empty()) return nullptr;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12a" stops at the "a" and is refused, and 0 stands for no
    // node.
    if (!end || *end != '\0' || value == 0) return nullptr;
    return reinterpret_cast<Node*>(static_cast<intptr_t>(value));
}

std::string Node::getHighestTouchPriorityStr() const {
    std::string result;
    for (const Node* node = this; node; node = node->m_pParent) {
        // The first pass has no separator to add, so a root gives "0000000" and its child
        // "0000000_0000000". The text depends on depth alone, so nodes on the same level share it.
        result = result.empty() ? std::string("0000000") : "0000000_" + result;
    }
    return result;
}

const char* Node::getSound() const {
    // No list, an empty list and a first entry that is not a String all give null. The returned
    // text belongs to that String, so it should not be kept beyond the list's life.
    if (!m_pSoundStrArr || m_pSoundStrArr->count() == 0) return nullptr;
    auto* text = dynamic_cast<String*>(m_pSoundStrArr->objectAtIndex(0));
    return text ? text->getCString() : nullptr;
}

void Node::setSoundStrArr(Array* sounds) {
    replaceRetained(m_pSoundStrArr, sounds);
}

void Node::genVisitIndex() {
    // The counter is raised before it is stored, so the first node stamped after resetVisitIndex()
    // gets 1.
    m_nVisitIndex = ++s_visitIndex;
}

void Node::resetVisitIndex() {
    s_visitIndex = 0;
}

bool Node::scrollLayerContainsTouch(const Touch* touch) const {
    const Point p = convertTouchToNodeSpace(touch);
    // The edges count as inside: on a layer 100 wide, x = 0 and x = 100 both match.
    return p.x >= 0 && p.y >= 0 && p.x <= m_obContentSize.width && p.y <= m_obContentSize.height;
}

bool Node::checkInScrollLayer(const Node* node) {
    // The search starts at the parent, so a scroll layer does not count as being inside itself. A
    // null node gives false.
    for (const Node* p = node ? node->m_pParent : nullptr; p; p = p->m_pParent) {
        if (p->isScrollLayer()) return true;
    }
    return false;
}

bool Node::isAllParentVisible(const Node* node) {
    // Starts at the node itself, so its own flag counts as well. A null node has nothing hidden
    // and gives true.
    for (const Node* p = node; p; p = p->m_pParent) {
        if (!p->m_bVisible) return false;
    }
    return true;
}

} // namespace engine
