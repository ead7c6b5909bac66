/*
 * Runs a scrolling list for Lua: children live in an inner content layer, and shifting that layer
 * along one axis scrolls them. m_childArray holds them sorted by position, with indices from 1;
 * scripts may count from the other end, and idByAspect converts. endInit measures the layout and
 * must succeed before a drag or an animated move. A drag sets the content position directly, and
 * its release glides on or, with auto-berth, settles a child on the berth point. Moves run under
 * kMoveTag, so a new one can replace the old, and finish in endCustomMoveTo.
 */
#include "src/ui/lua_ScrollLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/director/TouchHandler.h"
#include "src/binding/MethodEntries.h"
#include "src/binding/NodeMethods.h"
#include "src/binding/lua_tobooleanEx.h"
#include "src/core/lua/LuaCall.h"
#include "src/ui/qelUiCliperMgr.h"

#include <algorithm>
#include <cmath>

using engine::Point;

const char lua_ScrollLayer::className[] = "ScrollLayer";

Lunar<lua_ScrollLayer>::RegType lua_ScrollLayer::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_ScrollLayer::setIsTouchEnabled},
    LUNAR_SCROLL_ENTRIES(lua_ScrollLayer),
    {"refreshChildren", &lua_ScrollLayer::refreshChildren},
    {nullptr, nullptr},
};

namespace {

// Drag and flick thresholds are fractions of this width; without a view it is 0, and then the
// smallest movement passes them.
float frameWidth() {
    engine::GLView* view = engine::Director::sharedDirector()->getOpenGLView();
    return view ? view->getFrameSize().width : 0;
}

} // namespace

lua_ScrollLayer::lua_ScrollLayer(bool vertical, bool scrollEnabled, bool autoBerth, bool cropDraw)
    : m_bAutoBerth(autoBerth), m_bScrollEnabled(scrollEnabled), m_bVertical(vertical), m_bCropDraw(cropDraw) {
}

lua_ScrollLayer::lua_ScrollLayer(lua_State* L) {
    const int args = lua_gettop(L);
    // One to four flags are read in order, and those left out keep their defaults. They are set
    // before init, which keeps them and derives the index direction from the first.
    if (args >= 1 && args <= 4) {
        m_bVertical = lua_toboolean(L, 1) != 0;
        if (args >= 2) m_bScrollEnabled = lua_toboolean(L, 2) != 0;
        if (args >= 3) m_bAutoBerth = lua_toboolean(L, 3) != 0;
        if (args >= 4) m_bCropDraw = lua_toboolean(L, 4) != 0;
    }
    setVerticalDirection(m_bVertical);
    init();
    autorelease();
}

bool lua_ScrollLayer::init() {
    if (!lua_Layer::init()) return false;
    setVerticalDirection(m_bVertical);
    m_fSmooth = 0.5f;
    // Here -1 means that endInit still has to choose or measure the value. The margin starts at 0,
    // which counts as set, so the first endInit keeps it; relocateChildren and refreshChildren
    // write -1 to have it measured.
    m_fBerthAnchor = -1;
    m_fChildSpacing = -1;
    m_fBerthScale = m_fOtherScale = 1;
    m_fMarginSpace = 0;
    m_bAutoUnfold = m_bMultipleTouch = m_bCallbackEnabled = m_bBerthScaling = false;
    m_bDragInProgress = m_bInitialised = false;
    m_nScrollState = kStopped;
    m_touchStart = m_contentStart = engine::PointZero;
    // Positions grow upwards, so the top item of a vertical list comes last in the array. Reversed
    // counting lets scripts call it number 1.
    m_bOpposite = m_bVertical;
    m_easeTable = lua_EaseScroll();
    m_easeTable.addBlock(-1, 0, 0.13f, 1.2f, 0);
    m_easeTable.addBlock(2, 0, 0.13f, 1.2f, 0);
    m_easeTable.addBlock(3, 1, 0.3f, 1, 0);
    m_easeTable.addBlock(4, 0, 0.12f, 3.8f, 0.5f);
    m_easeTable.addBlock(5, 3, 0.4f, 1, 0);
    m_childArray.clear();
    removeAllChildrenWithCleanup(true);
    m_pContentLayer = lua_ScrollChildLayer::create();
    m_pContentLayer->setIScrollChildLayer(this);
    // The content layer becomes a direct child of this layer and stays out of m_childArray; later
    // children go into it instead.
    lua_Layer::addChild(m_pContentLayer, 0, m_pContentLayer->getTag());
    return true;
}

int lua_ScrollLayer::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_ScrollLayer::pushMeToLua(lua_State* L) {
    Lunar<lua_ScrollLayer>::push(L, this, false);
    return 1;
}

engine::Object* lua_ScrollLayer::copyWithZone(engine::CopyZone* zone) {
    // A zone that already carries a scroll layer has the state written into that object; otherwise
    // a new one is made and initialised.
    auto* copy = zone && zone->object ? dynamic_cast<lua_ScrollLayer*>(zone->object) : nullptr;
    if (!copy) {
        copy = new lua_ScrollLayer(false, true, false, false);
        copy->init();
    }
    copyNodeStateInto(copy);
    copy->setLuaTouchNameString(getLuaTouchName());
    copy->m_bAutoBerth = m_bAutoBerth;
    copy->m_bScrollEnabled = m_bScrollEnabled;
    copy->setVerticalDirection(m_bVertical);
    copy->m_bCropDraw = m_bCropDraw;
    copy->m_bOpposite = m_bOpposite;
    // A new content layer with copies of the children, filed by the next
    // layout pass.
    copy->m_childArray.clear();
    for (engine::Node* child : m_pContentLayer->getChildren()) {
        auto* twin = dynamic_cast<engine::Node*>(child->copy());
        if (!twin) continue;
        copy->m_pContentLayer->addChild(twin, child->getZOrder(), child->getTag());
        // The content layer holds its own reference by now, so the one that came with the copy is
        // given up.
        twin->release();
    }
    copy->m_bInitialised = false;
    return copy;
}

// --- geometry ---

float lua_ScrollLayer::length() const {
    return m_bVertical ? getContentSize().height : getContentSize().width;
}

// Replaces the coordinate on the scroll axis and keeps the other, so a move never shifts the
// content sideways.
Point lua_ScrollLayer::onAxis(float along) const {
    const Point now = m_pContentLayer ? m_pContentLayer->getPosition() : engine::PointZero;
    return m_bVertical ? Point(now.x, along) : Point(along, now.y);
}

float lua_ScrollLayer::contentPosition() const {
    return m_pContentLayer ? axis(m_pContentLayer->getPosition()) : 0;
}

void lua_ScrollLayer::setContentPosition(float along) {
    if (m_pContentLayer) m_pContentLayer->setPosition(onAxis(along));
}

// Hidden children are the first m_nHiddenCount entries when counting is reversed and the last ones
// otherwise. With five children and two hidden, the range from head to tail is 3 to 5 when
// reversed and 1 to 3 when not; passing true ignores the hidden count.
int lua_ScrollLayer::getChildArraySize(bool all) const {
    const int size = static_cast<int>(m_childArray.size());
    return all ? size : std::max(0, size - m_nHiddenCount);
}

int lua_ScrollLayer::getChildArrayHead(bool all) const {
    return all || !m_bOpposite ? 1 : std::min(m_nHiddenCount, static_cast<int>(m_childArray.size())) + 1;
}

int lua_ScrollLayer::getChildArrayTail(bool all) const {
    const int size = static_cast<int>(m_childArray.size());
    return all || m_bOpposite ? size : std::max(0, size - m_nHiddenCount);
}

engine::Node* lua_ScrollLayer::childAt(int index) const {
    // Negative indices count back from the last counted child, so -1 is the tail. Index 0 and
    // anything past the array give null, which callers use as the end of a walk.
    if (index < 0) index = getChildArrayTail(false) + index + 1;
    if (index < 1 || index > static_cast<int>(m_childArray.size())) return nullptr;
    return m_childArray[static_cast<std::size_t>(index - 1)];
}

int lua_ScrollLayer::indexOf(engine::Node* node) const {
    auto at = std::find(m_childArray.begin(), m_childArray.end(), node);
    return at == m_childArray.end() ? 0 : static_cast<int>(at - m_childArray.begin()) + 1;
}

int lua_ScrollLayer::idByAspect(int index, int base) const {
    const int head = getChildArrayHead(false), tail = getChildArrayTail(false);
    if (index < 0) index = tail + index + 1;
    if (!m_bOpposite) return index;
    // With five counted children and base 1, script index 2 becomes 5 - 2 + 1 = 4. Applying the
    // mapping again gives 2 back, so the same method turns array indices into script indices.
    const int mapped = tail - index + base;
    ENGINE_ASSERT(mapped >= head, "idByAspect: the index falls before the head");
    // Never outside the counted children.
    return std::clamp(mapped, head, std::max(head, tail));
}

int lua_ScrollLayer::toArrayIndex(int scriptIndex) const {
    return idByAspect(scriptIndex);
}

float lua_ScrollLayer::getChildPos(int index, float fraction) const {
    engine::Node* child = childAt(index);
    if (!child) return 0;
    const engine::Rect box = child->boundingBox();
    // The result is in content layer coordinates: fraction 0 is the lower or left edge and 1 the
    // opposite one. A child starting at 100 and 40 long gives 120 for 0.5. A missing child gives
    // 0.
    return axis(box.origin) + (m_bVertical ? box.size.height : box.size.width) * fraction;
}

// The two edges are the ends of the counted children, each moved outwards by the margin; the
// scroll limits are derived from them.
float lua_ScrollLayer::getHeadEdge() const {
    return getChildPos(getChildArrayHead(false), 0) - m_fMarginSpace;
}

float lua_ScrollLayer::getTailEdge() const {
    return getChildPos(getChildArrayTail(false), 1) + m_fMarginSpace;
}

engine::Rect lua_ScrollLayer::worldBox() const {
    const Point a = convertToWorldSpace(engine::PointZero);
    const Point b = convertToWorldSpace(Point(getContentSize().width, getContentSize().height));
    // The corners may come out swapped under a negative scale, so the box is built from their
    // minimum and absolute distance.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

bool lua_ScrollLayer::containsTouchLocation(engine::Touch* touch, engine::Node* node, float grow) {
    if (!touch) return false;
    engine::Node* target = node ? node : this;
    Point p = target->convertTouchToNodeSpace(touch);
    if (dynamic_cast<engine::Layer*>(target)) p = p + target->getAnchorPointInPoints();
    const engine::Size& size = target->getContentSize();
    // grow widens the box on every side, so a touch slightly outside it still counts.
    return p.x >= -grow && p.y >= -grow && p.x <= size.width + grow && p.y <= size.height + grow;
}

void lua_ScrollLayer::setVerticalDirection(bool vertical) {
    m_bVertical = vertical;
    // The scroll helper has its own axis setting, which must change together with the flag.
    // m_bOpposite is not touched here: init derives it, and afterwards setOpposite changes it.
    m_scrollOpr.setScrollType(vertical ? 0 : 1);
}

// --- the child array ---

void lua_ScrollLayer::addChild(engine::Node* child, int zOrder, int tag) {
    if (!child) return;
    if (!m_pContentLayer || child == m_pContentLayer) {
        lua_Layer::addChild(child, zOrder, tag);
        return;
    }
    // A new child starts at the scale of those away from the berth point, so it matches its
    // neighbours until a move rescales it.
    if (m_bBerthScaling) child->setScale(m_fOtherScale);
    m_pContentLayer->addChild(child, zOrder, tag);
    // Filing goes by the position the child has now, so it should be set before adding. Spacing,
    // margin and scrollability are not measured again here; refreshChildren does that.
    RefreshChild(child);
}

void lua_ScrollLayer::removeChild(engine::Node* child, bool cleanup) {
    if (child && m_pContentLayer && child != m_pContentLayer && child->getParent() == m_pContentLayer) {
        // The content layer reports back through removeChildCBack, which takes the child out of
        // the array.
        m_pContentLayer->removeChild(child, cleanup);
        return;
    }
    lua_Layer::removeChild(child, cleanup);
}

int lua_ScrollLayer::compareLocation(engine::Node* a, engine::Node* b) const {
    const float d = axis(a->getPosition()) - axis(b->getPosition());
    // Positions less than one unit apart count as equal, so tiny differences do not decide the
    // order.
    if (std::fabs(d) < 1) return 0;
    return d < 0 ? -1 : 1;
}

void lua_ScrollLayer::RefreshChild(engine::Node* node) {
    // A node already in the array is ignored, which makes repeated filing harmless.
    if (!node || indexOf(node)) return;
    // Children within a point of each other are filed one after the other.
    if (m_childArray.empty() || compareLocation(node, m_childArray.back()) >= 0) {
        m_childArray.push_back(node);
        return;
    }
    if (compareLocation(node, m_childArray.front()) < 0) {
        m_childArray.push_front(node);
        return;
    }
    // Halving: the first child the node is smaller than.
    std::size_t low = 0, high = m_childArray.size() - 1;
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (compareLocation(node, m_childArray[mid]) < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    m_childArray.insert(m_childArray.begin() + static_cast<std::ptrdiff_t>(low), node);
}

void lua_ScrollLayer::removeChildCBack(engine::Node* node) {
    // A running move was aimed with the old layout, so it is stopped before the indices behind the
    // removed child shift.
    stopMoving();
    auto at = std::find(m_childArray.begin(), m_childArray.end(), node);
    if (at != m_childArray.end()) m_childArray.erase(at);
}

void lua_ScrollLayer::clearArray() {
    // Only the array is emptied; the nodes stay in the content layer. Clearing the initialised
    // flag makes the next touch or move try endInit again.
    m_childArray.clear();
    m_nCurrentIndex = m_nTargetIndex = 1;
    m_bInitialised = false;
}

void lua_ScrollLayer::relocateChildren() {
    m_childArray.clear();
    // Files everything anew, which picks up positions changed since the children were added. The
    // values reset below need an endInit before they are used, as refreshChildren does.
    for (engine::Node* child : m_pContentLayer->getChildren())
        RefreshChild(child);
    m_fMarginSpace = m_fChildSpacing = -1;
    m_bScrollPossible = false;
}

bool lua_ScrollLayer::endInit() {
    // Failing on an empty array leaves the flag unset, so a later touch tries again once children
    // exist.
    if (m_childArray.empty()) return false;
    m_nCurrentIndex = m_nTargetIndex = idByAspect(1);
    if (m_childArray.size() >= 2 && m_fChildSpacing == -1)
        m_fChildSpacing = getChildPos(2, 0) - getChildPos(1, 1);
    if (m_fMarginSpace == -1) {
        // The margin is the gap between the first script child and its end of the layer. In a
        // reversed list of length 400 whose first child ends at 390, it is 10. A child past that
        // end would give a negative gap, so the child spacing is used instead.
        m_fMarginSpace =
            m_bOpposite ? length() - getChildPos(m_nCurrentIndex, 1) : getChildPos(m_nCurrentIndex, 0);
        if (m_fMarginSpace < 0) m_fMarginSpace = m_fChildSpacing;
    }
    // Scrolling needs content at least as long as the layer: edges at 0 and 500 against a length
    // of 400 allow it, edges at 0 and 300 do not.
    m_bScrollPossible = getTailEdge() - getHeadEdge() >= length();
    if (m_fBerthAnchor == -1) m_fBerthAnchor = m_bAutoBerth ? 0.5f : 1.0f;
    m_bInitialised = true;
    // The berth point is fixed here from the layer's size and anchor, so a later change of either
    // reaches it only through another endInit.
    m_berthPoint = Point(getContentSize().width * m_fBerthAnchor, getContentSize().height * m_fBerthAnchor);
    return true;
}

void lua_ScrollLayer::refreshChildren(int hidden, bool relocate) {
    const int size = static_cast<int>(m_childArray.size());
    ENGINE_ASSERT(hidden <= size, "refreshChildren: more hidden children than children");
    // The count is kept between 0 and the array size, because the head and tail indices are
    // derived from it.
    m_nHiddenCount = std::clamp(hidden, 0, size);
    if (relocate) relocateChildren();
    m_fMarginSpace = m_fChildSpacing = m_fBerthAnchor = -1;
    m_bScrollPossible = false;
    endInit();
}

void lua_ScrollLayer::refreshChildren() {
    if (m_childArray.empty()) return;
    int hidden = 0;
    // Only an unbroken run of invisible children at the end of the script order counts as hidden.
    // Reversed, that is the front of the array: two invisible entries followed by three visible
    // ones give 2. An invisible child between visible ones is not counted.
    if (m_bOpposite) {
        for (auto it = m_childArray.begin(); it != m_childArray.end() && !(*it)->isVisible(); ++it)
            ++hidden;
    } else {
        for (auto it = m_childArray.rbegin(); it != m_childArray.rend() && !(*it)->isVisible(); ++it)
            ++hidden;
    }
    refreshChildren(hidden, false);
}

bool lua_ScrollLayer::isEnableScroll() const {
    return m_bScrollEnabled && getChildArraySize(false) >= 1 && m_bScrollPossible;
}

bool lua_ScrollLayer::isNodeOnBound(int id, int direction) const {
    return direction < 0 ? id == getChildArrayHead(false) : id == getChildArrayTail(false);
}

// --- entering, leaving, drawing ---

void lua_ScrollLayer::onEnter() {
    lua_Layer::onEnter();
    auto* dispatcher = engine::Director::sharedDirector()->getTouchDispatcher();
    // Removing first keeps the layer from being registered twice. Inside another scroll layer it
    // does not swallow touches, so the outer one can receive them too.
    dispatcher->removeDelegate(this);
    dispatcher->addTargetedDelegate(this, getTouchPriorityStr(true), !engine::Node::checkInScrollLayer(this));
}

void lua_ScrollLayer::onExit() {
    engine::Director::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    // With the delegate gone, no end event will arrive for a touch in progress. A tracked touch
    // left here would make ccTouchBegan refuse other fingers after the layer returns.
    m_pTrackedTouch = nullptr;
    m_bDragInProgress = false;
    lua_Layer::onExit();
}

void lua_ScrollLayer::visit() {
    if (!m_bCropDraw || !isVisible()) {
        lua_Layer::visit();
        return;
    }
    const engine::Rect box = worldBox();
    // The clip rectangle is in world coordinates and is pushed and popped around the whole
    // subtree, so the two calls must stay paired.
    qelUiCliperMgr::sharedUiCliperMgr()->push(box.origin.x, box.origin.y, box.size.width, box.size.height);
    lua_Layer::visit();
    qelUiCliperMgr::sharedUiCliperMgr()->pop();
}

void lua_ScrollLayer::setTouchSwallows(bool swallows) {
    // Swallowing is a property of the registered handler, so this has no effect while the layer is
    // not registered.
    if (auto* handler = dynamic_cast<engine::TargetedTouchHandler*>(
            engine::Director::sharedDirector()->getTouchDispatcher()->findHandler(this)))
        handler->setSwallowsTouches(swallows);
}

bool lua_ScrollLayer::isTouchSwallows() const {
    auto* handler = dynamic_cast<engine::TargetedTouchHandler*>(
        engine::Director::sharedDirector()->getTouchDispatcher()->findHandler(
            const_cast<lua_ScrollLayer*>(this)));
    return handler && handler->isSwallowsTouches();
}

// --- touches ---

bool lua_ScrollLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // A second finger never takes over the drag of the first.
    if (m_pTrackedTouch && m_pTrackedTouch != touch && !m_bMultipleTouch) return false;
    m_pTrackedTouch = nullptr;
    m_fTotalTravel = 0;
    if (!isVisible() || !engine::Node::isAllParentVisible(this) || !getEnableLuaTouch()) return false;
    if (!containsTouchLocation(touch, nullptr, 1)) return false;
    if (m_bHasBegin) callLuaTouchBegin(touch);
    if (!m_bInitialised && !endInit()) return false;
    if (!isEnableScroll()) return false;
    // In the states with negative values the touch is claimed and swallowed but starts no drag, so
    // the running move is not interrupted.
    if (m_nScrollState < 0) {
        setTouchSwallows(true);
        return true;
    }
    if (!m_bMultipleTouch) m_pTrackedTouch = touch;
    if (m_bAutoBerth) {
        engine::Node* current = childAt(m_nCurrentIndex);
        // A touch on the current child of a resting layer is let through, so that the child can
        // react to it. This has to be decided before stopMoving, which would make a moving layer
        // look at rest.
        setTouchSwallows(!(isScrollStop() && current && containsTouchLocation(touch, current, 0)));
    }
    stopMoving();
    m_scrollOpr.tagStart(touch);
    // Both starting points are kept so that ccTouchMoved works from the total offset rather than
    // adding up steps.
    m_touchStart = touch->getLocation();
    m_contentStart = m_pContentLayer->getPosition();
    m_bDragInProgress = true;
    return true;
}

void lua_ScrollLayer::clampBetween(float& value, float a, float b) const {
    value = std::clamp(value, std::min(a, b), std::max(a, b));
}

bool lua_ScrollLayer::CheckTouchMoveBound(float& position) const {
    const float before = position;
    // The limits go by the middles of the end children. With a length of 400 and middles at 50 and
    // 450, the position may run from -450 to 350, so either end child can be pulled across the
    // layer to the berth point.
    clampBetween(position, length() - getChildPos(getChildArrayHead(false), 0.5f),
                 -getChildPos(getChildArrayTail(false), 0.5f));
    return position != before;
}

void lua_ScrollLayer::ccTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!m_bDragInProgress || (m_pTrackedTouch && touch != m_pTrackedTouch)) return;
    if (!isEnableScroll()) {
        endTouch(touch);
        return;
    }
    const Point now = touch->getLocation();
    m_fDragOffset = axis(now) - axis(m_touchStart);
    // A finger that went from 100 to 130 over content that began at -50 puts the content at -20.
    float position = axis(m_contentStart) + m_fDragOffset;
    m_fLastStep = axis(now) - axis(touch->getPreviousLocation());
    m_fTotalTravel += std::fabs(m_fLastStep);
    if (m_bBerthScaling && std::fabs(m_fDragOffset) > 0.01f * frameWidth()) scaleBerthNodeAtMove();
    const float head = getHeadEdge(), tail = getTailEdge();
    if (!m_bElastic) {
        if (m_bAutoBerth) {
            CheckTouchMoveBound(position);
        } else {
            // Keeps the content from leaving a gap at either end: with edges at 0 and 500 and a
            // length of 400, the position stays between -100 and 0.
            clampBetween(position, -head, -(tail - length()));
        }
    } else if (m_fMarginSpace != 0) {
        clampBetween(position, -head - m_fMarginSpace, m_fMarginSpace - (tail - length()));
    }
    setContentPosition(position);
    // A movement within one percent of the frame width leaves the state unchanged, so it can still
    // end as a tap. The begin callback runs before the state changes and therefore once per drag.
    if (now.distance(m_touchStart) > 0.01f * frameWidth()) {
        if (m_nScrollState != kDragging) callIndexCallback(m_sDragBeginCallback);
        m_nScrollState = kDragging;
    }
    // Leaving the layer ends the drag at once; endTouch clears the drag flag, so the finger's real
    // end event is then ignored.
    if (!containsTouchLocation(touch, nullptr, 0)) {
        endTouch(touch);
        return;
    }
    m_scrollOpr.tagPush(touch);
}

void lua_ScrollLayer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    endTouch(touch);
}

void lua_ScrollLayer::ccTouchCancelled(engine::Touch* touch, engine::Event*) {
    endTouch(touch);
}

void lua_ScrollLayer::endTouch(engine::Touch* touch) {
    if (!m_bDragInProgress || (m_pTrackedTouch && touch != m_pTrackedTouch)) return;
    // A state that is still stopped means the drag threshold was never passed, so this is a tap
    // and the script's end function gets it.
    if (isScrollStop() && m_bHasEnd) callLuaTouchEnd(touch, nullptr);
    m_bDragInProgress = false;
    if (!m_bAutoBerth) {
        if (isScrollStop() && m_bAutoUnfold) {
            unfoldClickNode(touch);
        } else {
            m_scrollOpr.tagPush(touch);
            qelSlideMove();
        }
    } else if (!isScrollStop()) {
        // After a drag the layer settles on a child. A tap on another child moves there, and a tap
        // beside the children settles again; a tap that was let through to the current child moves
        // nothing.
        Berth(touch);
    } else if (isTouchSwallows()) {
        int found = 0;
        if (NearClick(touch, found)) {
            // NearClick gives an array index, while ImmediateMoveTo expects a script index and
            // converts it back.
            ImmediateMoveTo(idByAspect(found), -1, 0, -1);
        } else {
            Berth(touch);
        }
    }
    // Cleared last, because Berth still reads the offset and the last step to find the direction
    // and detect a flick.
    m_fDragOffset = m_fLastStep = 0;
    m_pTrackedTouch = nullptr;
}

// --- moves ---

void lua_ScrollLayer::stopMoving() {
    if (!m_pContentLayer) return;
    // The closing callback is part of the tagged action, so stopping it this way skips
    // endCustomMoveTo: the current index stays and no script callback runs.
    if (m_pContentLayer->getActionByTag(kMoveTag)) m_pContentLayer->stopActionByTag(kMoveTag);
    if (m_nScrollState != kStopped) m_nScrollState = kStopped;
}

engine::Action* lua_ScrollLayer::CustomMoveTo(int id, float target, float time, bool run) {
    engine::Action* move = m_easeTable.getMove(id, onAxis(target), time);
    // With run false the caller gets the bare move, without tag or closing callback, and nothing
    // on screen changes.
    if (!move || !run) return move;
    auto* sequence = engine::Sequence::create({static_cast<engine::FiniteTimeAction*>(move),
                                               engine::CallFunc::create([this] { endCustomMoveTo(); })});
    sequence->setTag(kMoveTag);
    m_pContentLayer->stopActionByTag(kMoveTag);
    m_pContentLayer->runAction(sequence);
    return sequence;
}

void lua_ScrollLayer::endCustomMoveTo() {
    m_nCurrentIndex = m_nTargetIndex;
    // The old state is read before it is reset, since only a move that followed a drag reports its
    // end. The callbacks then see the new index and a stopped layer, so they can start another
    // move.
    const bool dragEnded = m_nScrollState >= kDragging && m_nScrollState <= kSliding;
    m_nScrollState = kStopped;
    if (dragEnded) callIndexCallback(m_sDragEndCallback);
    if (m_bCallbackEnabled) callIndexCallback(m_sBerthCallback);
}

void lua_ScrollLayer::callIndexCallback(const std::string& name) {
    if (name.empty()) return;
    lua_State* L = luaState();
    if (!L) return;
    const int top = lua_gettop(L);
    // A negative result means there is no function to call; otherwise it is the number of
    // arguments already pushed, and the script index follows as one more.
    const int self = pushTouchFunction(L, this, name.c_str());
    if (self < 0) return;
    lua_pushinteger(L, idByAspect(m_nCurrentIndex));
    if (klua_callk(L, self + 1, 0) != 0) lua_pop(L, 1);
    lua_settop(L, top);
}

void lua_ScrollLayer::qelSlideMove() {
    if (m_childArray.empty()) return;
    m_nScrollState = kSliding;
    const float position = contentPosition(), head = getHeadEdge(), tail = getTailEdge(), len = length();
    engine::FiniteTimeAction* action = nullptr;
    if (!m_bElastic) {
        // The helper gets the room left towards both ends, so the glide can stop there. At
        // position -30 with edges at 0 and 500 and a length of 400, these are 30 and 70.
        auto* fling = static_cast<engine::FiniteTimeAction*>(
            m_scrollOpr.tagEnd(std::fabs(position + head), std::fabs(len - tail - position)));
        if (fling)
            action =
                engine::Sequence::create({fling, engine::CallFunc::create([this] { endCustomMoveTo(); })});
    } else {
        float d = axis(m_scrollOpr.tagEndGetMoveDis(10000, 10000));
        if (m_fMarginSpace != 0) {
            float target = position + d;
            clampBetween(target, m_fMarginSpace - (tail - len), -head - m_fMarginSpace);
            d = target - position;
        }
        auto* move = static_cast<engine::FiniteTimeAction*>(
            qelUiScrollOpr::createOutRangeAction(d, m_scrollOpr.getScrollType(), 2));
        if (!move) {
            // Without a glide the content may still lie outside its limits, so it is checked once.
            // The state returns to stopped only if that check started no move of its own.
            if (m_fTotalTravel >= 2) qelCheckOutRange();
            if (m_nScrollState == kSliding && !m_pContentLayer->getActionByTag(kMoveTag))
                m_nScrollState = kStopped;
            return;
        }
        // The spring-back is checked through the glide, a hundredth apart.
        auto* check = engine::Sequence::create({engine::DelayTime::create(move->getDuration() / 100),
                                                engine::CallFunc::create([this] { qelCheckOutRange(); })});
        // The glide and its checks run side by side under one tag, so stopping that tag ends both.
        // The 99 checks cover the glide up to its last hundredth.
        action = engine::Spawn::create(
            {engine::Sequence::create({move, engine::CallFunc::create([this] { endCustomMoveTo(); })}),
             engine::Repeat::create(check, 99)});
    }
    // A total travel below 2 is treated as a finger held still, and the prepared glide is dropped.
    if (!action || m_fTotalTravel < 2) {
        m_nScrollState = kStopped;
        return;
    }
    action->setTag(kMoveTag);
    m_pContentLayer->runAction(action);
}

void lua_ScrollLayer::qelCheckOutRange() {
    if (m_childArray.empty()) return;
    const float position = contentPosition();
    // With edges at 0 and 500 and a length of 400 the limits are 0 and -100: content at 20 goes
    // back by 20, content at -130 forward by 30.
    const float upper = -getHeadEdge(), lower = -(getTailEdge() - length());
    float limit = position;
    if (position > upper) {
        limit = upper;
    } else if (position < lower) {
        limit = lower;
    }
    if (limit == position) return;
    // This may be called from inside the glide being stopped; dropping the tag also ends its
    // remaining checks, so the way back is not started twice.
    m_pContentLayer->stopActionByTag(kMoveTag);
    m_nScrollState = kSliding;
    auto* back = static_cast<engine::FiniteTimeAction*>(
        qelUiScrollOpr::createOutRangeAction(limit - position, m_scrollOpr.getScrollType(), 1));
    if (!back) return;
    auto* action = engine::Sequence::create({back, engine::CallFunc::create([this] { endCustomMoveTo(); })});
    action->setTag(kMoveTag);
    m_pContentLayer->runAction(action);
}

void lua_ScrollLayer::CheckNearChild(float point, int& a, int& b) const {
    b = 0;
    const int direction = m_fDragOffset > 0 ? -1 : 1; // content moving up shows later children
    // Finds the two children around the point, walking in the direction of the drag from one
    // before the current child. With middles at 50, 150 and 250, the first one current, content
    // dragged backwards and the point at 130, a becomes 1 and b becomes 2. If no child lies beyond
    // the point, b stays 0.
    a = m_nCurrentIndex;
    if (!isNodeOnBound(a, -direction)) a = nextNodeID(a, -direction);
    if (getChildArraySize(false) < 2) return;
    for (int i = a;
         childAt(i) && !isNodeOnBound(i, direction) && nodeIDInterval(i, a) <= getChildArraySize(false);) {
        const int next = nextNodeID(i, direction);
        if (!childAt(next)) break;
        const bool beyond = direction > 0 ? getChildPos(next) > point : getChildPos(next) < point;
        if (beyond) {
            a = i;
            b = next;
            return;
        }
        i = next;
        a = i;
    }
}

void lua_ScrollLayer::BerthAtNearChild(float point, int a, int b) {
    int chosen = a;
    if (b) {
        // A last step that is fast enough and goes the same way as the whole drag takes the next
        // child even when the other is nearer. With a frame 1000 wide and the smoothing of 0.5
        // from init, the step must exceed 5.
        const bool flick = std::fabs(m_fLastStep) > 0.01f * frameWidth() * m_fSmooth &&
                           ((m_fLastStep > 0) == (m_fDragOffset > 0));
        if (flick || std::fabs(getChildPos(b) - point) < std::fabs(getChildPos(a) - point)) chosen = b;
    }
    m_nTargetIndex = chosen;
    m_nScrollState = b ? kBerthNext : kBerthBack;
    // The state also serves as the number of the ease block. A berth point at 200 and a child
    // middle at 150 put the content at 50.
    CustomMoveTo(m_nScrollState, axis(m_berthPoint) - getChildPos(chosen), -1, true);
    if (std::fabs(m_fDragOffset) > 0.01f * frameWidth())
        scaleBerthNodeByAction(chosen, chosen == a ? b : a, m_easeTable.getUnitTime(2));
}

void lua_ScrollLayer::Berth(engine::Touch*) {
    if (m_childArray.empty()) return;
    const float point = axis(m_berthPoint) - contentPosition();
    int a = 0, b = 0;
    CheckNearChild(point, a, b);
    BerthAtNearChild(point, a, b);
}

bool lua_ScrollLayer::NearClick(engine::Touch* touch, int& index) const {
    if (m_childArray.empty() || getChildArrayHead(false) == getChildArrayTail(false)) return false;
    const float p = axis(m_pContentLayer->convertTouchToNodeSpace(touch));
    const float start = getChildPos(m_nCurrentIndex, 0), end = getChildPos(m_nCurrentIndex, 1);
    const int direction = p < start ? -1 : (p > end ? 1 : 0);
    for (int i = m_nCurrentIndex; childAt(i);) {
        // Three units of slack at each end catch touches in narrow gaps. The index is filled in
        // even for the current child, where the answer is false; unfoldClickNode relies on that,
        // and 0 stays as the sign of a miss.
        if (p >= getChildPos(i, 0) - 3 && p <= getChildPos(i, 1) + 3) {
            index = i;
            return i != m_nCurrentIndex;
        }
        if (direction == 0 || isNodeOnBound(i, direction)) break;
        i = nextNodeID(i, direction);
    }
    return false;
}

void lua_ScrollLayer::scaleBerthNodeAtMove() {
    if (m_childArray.empty()) return;
    // The berth point in content coordinates, so it can be compared with child positions directly.
    const float p = axis(m_berthPoint) - contentPosition();
    const int f = m_fDragOffset > 0 ? -1 : 1;
    int g = isNodeOnBound(m_nCurrentIndex, -f) ? m_nCurrentIndex : nextNodeID(m_nCurrentIndex, -f);
    const float low = std::min(m_fBerthScale, m_fOtherScale), high = std::max(m_fBerthScale, m_fOtherScale);
    bool pastTarget = false;
    for (int guard = getChildArraySize(true); guard-- > 0 && childAt(g);) {
        const float c = getChildPos(g);
        const int m = p > c ? 1 : -1;
        float r = 0;
        if (!isNodeOnBound(g, m) && childAt(nextNodeID(g, m))) {
            const int n = nextNodeID(g, m);
            const float span = std::fabs(c - getChildPos(n));
            // The scale falls with the distance from the berth point, measured against the gap to
            // the neighbour on that side. With scales 1.2 and 0.8, middles at 100 and 200 and the
            // point at 125, the ratios are 0.25 and 0.75 and the children get 1.1 and 0.9.
            r = span > 0 ? std::fabs(p - c) / span : 0;
            m_nTargetIndex = r <= 0.5f ? g : n;
        } else {
            const float half = (getChildPos(g, 1) - getChildPos(g, 0)) / 2;
            // An end child has no neighbour on that side, so half its length plus the margin
            // stands in for the gap.
            r = m_fMarginSpace + half > 0 ? std::fabs(p - c) / (m_fMarginSpace + half) : 0;
            m_nTargetIndex = g;
        }
        engine::Node* child = childAt(g);
        // A scale action still running on the child would overwrite the value set here. Other
        // actions on the child end as well.
        child->stopAllActions();
        child->setScale(std::clamp(m_fBerthScale - r * (m_fBerthScale - m_fOtherScale), low, high));
        if (g == m_nTargetIndex) pastTarget = true;
        if (isNodeOnBound(g, f)) break;
        g = nextNodeID(g, f);
        // Only the children the layer shows.
        const float start = getChildPos(g, 0) + contentPosition(),
                    end = getChildPos(g, 1) + contentPosition();
        if (pastTarget ? start >= length() : end <= 0) break;
    }
}

void lua_ScrollLayer::scaleBerthNodeByAction(int index, int other, float time) {
    if (!m_bBerthScaling) return;
    if (engine::Node* child = index ? childAt(index) : nullptr) {
        child->stopAllActions();
        engine::Action* scale = engine::ScaleTo::create(time, m_fBerthScale);
        scale->setTag(kBerthScaleTag);
        child->runAction(scale);
    }
    // The second child is skipped when there is none or when it is the chosen one, which would
    // otherwise be scaled down again at once.
    if (engine::Node* child = other && other != index ? childAt(other) : nullptr) {
        child->stopAllActions();
        engine::Action* scale = engine::ScaleTo::create(time, m_fOtherScale);
        scale->setTag(kOtherScaleTag);
        child->runAction(scale);
    }
}

bool lua_ScrollLayer::readyForMove(bool needStopped) {
    // The layout is measured on first use, so a script can ask for a move without calling endInit.
    if (!m_bInitialised && !endInit()) return false;
    return m_bScrollPossible && (!needStopped || isScrollStop());
}

bool lua_ScrollLayer::ImmediateMoveTo(int index, float unitTime, float fraction, float anchor) {
    if (!readyForMove(true)) return false;
    index = idByAspect(index);
    if (!childAt(index)) return false;
    float target = 0, reference = 0;
    if (m_bAutoBerth) {
        // With auto-berth the target is fixed by the berth point, and the fraction and anchor
        // arguments are ignored.
        target = axis(m_berthPoint);
        reference = m_fBerthAnchor;
    } else {
        target = fraction * length();
        // A negative anchor reuses the fraction for the child, so 0 lines up the near edges and 1
        // the far ones. With a length of 400, fraction 0.5 and a child middle at 250, the content
        // goes to 200 - 250 = -50.
        reference = anchor < 0 ? fraction : anchor;
    }
    const float position = target - getChildPos(index, reference);
    m_nScrollState = kImmediate;
    // The time is per child passed: a unit time of 0.2 and an interval of 3 give 0.6.
    const float time = (unitTime < 0 ? m_easeTable.getUnitTime(-1) : unitTime) *
                       static_cast<float>(nodeIDInterval(index, m_nCurrentIndex));
    m_nTargetIndex = index;
    if (m_bAutoBerth) scaleBerthNodeByAction(index, m_nCurrentIndex, time);
    CustomMoveTo(-1, position, time, true);
    return true;
}

bool lua_ScrollLayer::unfoldMoveTo(int index, float time) {
    if (!readyForMove(false)) return false;
    index = idByAspect(index);
    engine::Node* child = childAt(index);
    if (!child) return false;
    const float start = getChildPos(index, 0) + contentPosition();
    const float end = getChildPos(index, 1) + contentPosition();
    const float len = length();
    // A child that is already in full view needs no move, and the answer is false.
    if (start >= 0 && end <= len) return false;
    const float g = (getChildPos(index, 1) - getChildPos(index, 0)) + m_fChildSpacing;
    // Half of the part of a child that does not fit evenly, so the neighbour is left partly in
    // view. With a length of 450, a child of 90 and a spacing of 10, 450 / 100 leaves 0.5 and m is
    // 0.25; a previous child starting at 100 puts the content at -170, showing its last 20 units.
    const float m = g == 0 ? 0 : std::fmod(len / g, 1.0f) * 0.5f;
    float position = 0;
    if (start < 0) {
        position = isNodeOnBound(index, -1)
                       ? -getHeadEdge()
                       : -(getChildPos(nextNodeID(index, -1), 0) + g * (1 - m) - m_fChildSpacing * 0.5f);
    } else {
        position = isNodeOnBound(index, 1)
                       ? -(getTailEdge() - len)
                       : -(getChildPos(nextNodeID(index, 1), 0) + g * m - m_fChildSpacing * 0.5f - len);
    }
    m_nTargetIndex = index;
    m_nScrollState = kImmediate;
    CustomMoveTo(-1, position, time < 0 ? m_easeTable.getUnitTime(-1) : time, true);
    return true;
}

void lua_ScrollLayer::unfoldClickNode(engine::Touch* touch) {
    int found = 0;
    NearClick(touch, found);
    // The index counts here even when NearClick answers false, so a tap on the current child
    // unfolds it too.
    if (found) unfoldMoveTo(idByAspect(found), -1);
}

bool lua_ScrollLayer::autoMoveTo(float fraction, float time) {
    if (m_bAutoBerth || !readyForMove(true)) return false;
    const float head = getHeadEdge(), tail = getTailEdge();
    // Fraction 0 shows the head and 1 the tail; with edges at 0 and 500 and a length of 400, 0.5
    // gives -50.
    const float position = -(head + (tail - head - length()) * fraction);
    m_nScrollState = kAutoMove;
    // Without a given time the duration grows with the distance, one unit time per 100 units,
    // which keeps the pace even.
    if (time < 0) time = std::fabs(position - contentPosition()) * m_easeTable.getUnitTime(5) / 100;
    CustomMoveTo(5, position, time, true);
    return true;
}

bool lua_ScrollLayer::autoMoveBy(float pages, float time) {
    if (m_bAutoBerth || !readyForMove(true)) return false;
    const float by = length() * pages;
    m_nScrollState = kAutoMove;
    // Half a page of a layer 400 long is 200 units and takes 0.8.
    if (time < 0) time = std::fabs(by) * 0.4f / 100;
    CustomMoveTo(5, contentPosition() + by, time, true);
    return true;
}

void lua_ScrollLayer::resetContentLayerPos(float offset) {
    if (getChildArraySize(false) < 1) return;
    stopMoving();
    float position = offset;
    // Puts the far edge of the first script child one margin inside the far end of the layer. With
    // a length of 400, a margin of 10 and that edge at 490, the content goes to -100, plus the
    // offset.
    if (m_bOpposite) position += length() - m_fMarginSpace - getChildPos(idByAspect(1), 1);
    setContentPosition(position);
}

// --- script methods ---

int lua_ScrollLayer::enableScroll(lua_State* L) {
    // Without an argument this only reports the current setting.
    if (lua_gettop(L) >= 1) m_bScrollEnabled = lua_tobooleanEx(L, 1);
    lua_pushboolean(L, m_bScrollEnabled);
    return 1;
}

int lua_ScrollLayer::enableAutoBerth(lua_State* L) {
    m_bAutoBerth = lua_tobooleanEx(L, 1);
    return 0;
}

int lua_ScrollLayer::setBerthAnchor(lua_State* L) {
    // The berth point is derived from this in endInit, so set it before that call; refreshChildren
    // puts -1 back.
    m_fBerthAnchor = static_cast<float>(lua_tonumber(L, 1));
    return 0;
}

int lua_ScrollLayer::setMarginSpace(lua_State* L) {
    setMarginSpace(static_cast<float>(lua_tonumber(L, 1)));
    return 0;
}

int lua_ScrollLayer::setVerticalDirection(lua_State* L) {
    setVerticalDirection(lua_toboolean(L, 1) != 0);
    return 0;
}

int lua_ScrollLayer::setIsCropDraw(lua_State* L) {
    m_bCropDraw = lua_toboolean(L, 1) != 0;
    return 0;
}

int lua_ScrollLayer::setLuaCallback(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    m_sBerthCallback = name ? name : "";
    // An empty or missing name also switches the berth callback off.
    m_bCallbackEnabled = !m_sBerthCallback.empty();
    return 0;
}

int lua_ScrollLayer::getLuaCallback(lua_State* L) {
    lua_pushstring(L, m_sBerthCallback.c_str());
    return 1;
}

int lua_ScrollLayer::setLuaCallbackForDrag(lua_State* L) {
    const char* begin = lua_tostring(L, 1);
    const char* end = lua_tostring(L, 2);
    m_sDragBeginCallback = begin ? begin : "";
    m_sDragEndCallback = end ? end : "";
    return 0;
}

int lua_ScrollLayer::ImmediateMoveTo(lua_State* L) {
    const int args = lua_gettop(L);
    const int index = static_cast<int>(lua_tonumber(L, 1));
    // One flag switches both the berth callback and the berth scaling; without it both stay as
    // they were.
    if (args >= 2) m_bCallbackEnabled = m_bBerthScaling = lua_toboolean(L, 2) != 0;
    const float unitTime = args >= 3 ? static_cast<float>(lua_tonumber(L, 3)) : -1;
    const float fraction = args >= 4 ? static_cast<float>(lua_tonumber(L, 4)) : 0;
    const float anchor = args >= 5 ? static_cast<float>(lua_tonumber(L, 5)) : -1;
    ImmediateMoveTo(index, unitTime, fraction, anchor);
    return 0;
}

int lua_ScrollLayer::unfoldMoveTo(lua_State* L) {
    unfoldMoveTo(static_cast<int>(lua_tonumber(L, 1)),
                 lua_gettop(L) >= 2 ? static_cast<float>(lua_tonumber(L, 2)) : -1);
    return 0;
}

int lua_ScrollLayer::autoMoveTo(lua_State* L) {
    autoMoveTo(static_cast<float>(lua_tonumber(L, 1)),
               lua_gettop(L) >= 2 ? static_cast<float>(lua_tonumber(L, 2)) : -1);
    return 0;
}

int lua_ScrollLayer::autoMoveBy(lua_State* L) {
    autoMoveBy(static_cast<float>(lua_tonumber(L, 1)),
               lua_gettop(L) >= 2 ? static_cast<float>(lua_tonumber(L, 2)) : -1);
    return 0;
}

int lua_ScrollLayer::resetContentLayerPos(lua_State* L) {
    resetContentLayerPos(lua_gettop(L) >= 1 ? static_cast<float>(lua_tonumber(L, 1)) : 0);
    return 0;
}

void lua_ScrollLayer::setBerthScale(float centre, float others) {
    m_fBerthScale = centre;
    m_fOtherScale = others;
    // Two different scales turn the scaling on, but only under auto-berth, so that has to be
    // enabled first. Equal scales leave the flag as it was.
    if (m_bAutoBerth && std::fabs(m_fBerthScale - m_fOtherScale) >= 1.1920929e-7f) m_bBerthScaling = true;
}

int lua_ScrollLayer::setBerthScale(lua_State* L) {
    setBerthScale(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int lua_ScrollLayer::getBerthScale(lua_State* L) {
    lua_pushnumber(L, m_fBerthScale);
    lua_pushnumber(L, m_fOtherScale);
    return 2;
}

int lua_ScrollLayer::setAutoUnfold(lua_State* L) {
    m_bAutoUnfold = lua_toboolean(L, 1) != 0;
    return 0;
}

int lua_ScrollLayer::getBerthNumber(lua_State* L) {
    lua_pushnumber(L, idByAspect(m_nCurrentIndex));
    return 1;
}

int lua_ScrollLayer::removeChildByIndex(lua_State* L) {
    int index = static_cast<int>(lua_tonumber(L, 1));
    if (index < 0) index = getChildArrayTail(false) + index + 1;
    index = idByAspect(index);
    stopMoving();
    if (engine::Node* child = childAt(index); child && index > 0) child->removeFromParentAndCleanup(false);
    lua_pushnumber(L, static_cast<lua_Number>(m_childArray.size()));
    return 1;
}

int lua_ScrollLayer::clearChildArray(lua_State*) {
    clearArray();
    return 0;
}

int lua_ScrollLayer::removeAllChildrenAndArray(lua_State*) {
    stopMoving();
    m_childArray.clear(); // before the removals, which would each erase an entry
    m_pContentLayer->removeAllChildrenWithCleanup(false);
    clearArray();
    return 0;
}

int lua_ScrollLayer::refreshChildArray(lua_State* L) {
    // Without arguments the hidden children are counted by visibility; otherwise the script gives
    // their number and says whether to file all children anew.
    if (lua_gettop(L) == 0) {
        refreshChildren();
    } else {
        refreshChildren(static_cast<int>(lua_tonumber(L, 1)), lua_toboolean(L, 2) != 0);
    }
    return 0;
}

int lua_ScrollLayer::setOpposite(lua_State* L) {
    m_bOpposite = lua_toboolean(L, 1) != 0;
    return 0;
}

int lua_ScrollLayer::endInit(lua_State* L) {
    // Answers true only when this call did the measuring; a layer already initialised or without
    // children gives false.
    lua_pushboolean(L, !m_bInitialised && endInit());
    return 1;
}

int lua_ScrollLayer::autoArrange(lua_State*) {
    engine::log("======= %lu", static_cast<unsigned long>(m_childArray.size()));
    return 0;
}

int lua_ScrollLayer::setIsElastic(lua_State* L) {
    m_bElastic = lua_tobooleanEx(L, 1);
    return 0;
}

int lua_ScrollLayer::getIsElastic(lua_State* L) {
    lua_pushboolean(L, m_bElastic);
    return 1;
}

int lua_ScrollLayer::refreshChildren(lua_State*) {
    refreshChildren();
    return 0;
}
