/*
 * Lays out tagged children in a row with equal spacing and, when the row is long enough, rolls
 * them round as a ring for Lua scripts. initDisk fixes the spacing, resetDisk rebuilds the row and
 * checkCircle decides whether it is circular. After that, rollDisk moves end children to the other
 * side as the content scrolls. The first and last index name the children now at the row's ends,
 * so after rolling first may exceed last.
 */
#include "src/ui/lua_WheelDisk.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/NodeMethods.h"

#include <cmath>

using engine::Point;

const char lua_WheelDisk::className[] = "WheelDisk";

Lunar<lua_WheelDisk>::RegType lua_WheelDisk::methods[] = {
    LUA_NODE_METHODS,
    {"setIsTouchEnabled", &lua_WheelDisk::setIsTouchEnabled},
    LUNAR_SCROLL_ENTRIES(lua_WheelDisk),
    {"initDisk", &lua_WheelDisk::initDisk},
    {nullptr, nullptr},
};

lua_WheelDisk::lua_WheelDisk(lua_State* L) : lua_ScrollLayer(false, true, false, false) {
    init();
    bool flags[4] = {true, true, true, true}; // vertical, scroll enabled, berth mode, crop draw
    const int args = lua_gettop(L);
    // Arguments left out keep true, while an explicit nil counts as false. A lone false thus gives
    // a horizontal wheel with the other three options on.
    for (int i = 0; i < 4 && i < args; ++i)
        flags[i] = lua_toboolean(L, i + 1) != 0;
    m_bScrollEnabled = flags[1];
    m_bAutoBerth = flags[2];
    m_bCropDraw = flags[3];
    setVerticalDirection(flags[0]);
    init();
    autorelease();
}

int lua_WheelDisk::pushMeToLua(lua_State* L) {
    Lunar<lua_WheelDisk>::push(L, this, false);
    return 1;
}

int lua_WheelDisk::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

void lua_WheelDisk::onEnter() {
    lua_ScrollLayer::onEnter();
    scheduleUpdate();
}

void lua_WheelDisk::onExit() {
    unscheduleUpdate();
    lua_ScrollLayer::onExit();
}

void lua_WheelDisk::update(float dt) {
    lua_ScrollLayer::update(dt);
    // The base class moves the content first, so rolling works with the new position; a wheel at
    // rest is left alone.
    if (!isScrollStop()) rollDisk();
}

int lua_WheelDisk::compareLocation(engine::Node* a, engine::Node* b) const {
    if (a->getTag() == b->getTag()) return 0;
    return a->getTag() < b->getTag() ? -1 : 1;
}

void lua_WheelDisk::RefreshChild(engine::Node* node) {
    // A tag already filed is not filed again.
    for (engine::Node* filed : getChildArray())
        if (filed == node || compareLocation(filed, node) == 0) return;
    lua_ScrollLayer::RefreshChild(node);
}

void lua_WheelDisk::refreshChildren(int hidden, bool relocate) {
    // An unchanged hidden count means no new layout. Otherwise the ends are read again from the
    // child array, as earlier rolling may have shifted them, before resetDisk lays the row out.
    if (hidden == m_nHiddenCount) return;
    lua_ScrollLayer::refreshChildren(hidden, relocate);
    m_nFirstIndex = getChildArrayHead(false);
    m_nLastIndex = getChildArrayTail(false);
    resetDisk();
}

bool lua_WheelDisk::CheckTouchMoveBound(float& position) const {
    if (m_bCircular) return false;
    const float before = position;
    // The limits put the last child's middle at the view's start and the first child's middle at
    // its end. With length 300 and middles at 50 and 250 they are -250 and 250, so 400 is cut to
    // 250 and true is returned.
    const float low = -getChildPos(m_nLastIndex, 0.5f), high = length() - getChildPos(m_nFirstIndex, 0.5f);
    position = std::fmax(std::fmin(low, high), std::fmin(position, std::fmax(low, high)));
    return position != before;
}

void lua_WheelDisk::endCustomMoveTo() {
    lua_ScrollLayer::endCustomMoveTo();
    rollDisk();
}

int lua_WheelDisk::nextNodeID(int id, int step) const {
    if (!m_bCircular) return lua_ScrollLayer::nextNodeID(id, step);
    const int head = getChildArrayHead(false), n = count();
    if (n <= 0) return id + step;
    // The second modulo handles negative remainders: with head 1 and five children, one step back
    // from 1 gives -1, then 4, and so child 5.
    return head + (((id + step - head) % n) + n) % n;
}

bool lua_WheelDisk::isNodeOnBound(int id, int direction) const {
    if (!m_bCircular) return lua_ScrollLayer::isNodeOnBound(id, direction);
    return direction < 0 ? id == m_nFirstIndex : id == m_nLastIndex;
}

int lua_WheelDisk::nodeIDInterval(int a, int b) const {
    if (!m_bCircular) return lua_ScrollLayer::nodeIDInterval(a, b);
    // Numbers below the first index lie after the wrap. With five children and first index 4 the
    // order is 4, 5, 1, 2, 3; child 1 counts as 6, one away from 5.
    const auto unwrap = [this](int x) { return x < m_nFirstIndex ? x + count() : x; };
    const int d = unwrap(a) - unwrap(b);
    return d < 0 ? -d : d;
}

void lua_WheelDisk::initDisk(float spacing) {
    m_nLastIndex = static_cast<int>(getChildArray().size());
    if (getChildArray().size() < 2) return;
    m_nFirstIndex = 1;
    m_startPosition = getChildArray().front()->getPosition();
    // A spacing of -1 means keep the gap found between children 1 and 2. Other values are a
    // fraction of the view length: 0.1 of 300 gives 30.
    if (spacing < -0.9999999f) {
        if (getChildArray().size() < 3) return;
        m_fChildSpacing = getChildPos(2, 0) - getChildPos(1, 1);
    } else {
        m_fChildSpacing = spacing * length();
    }
    // A margin of -1 counts as unset and becomes the first child's start edge, or the spacing if
    // that edge is negative.
    if (m_fMarginSpace == -1) {
        m_fMarginSpace = getChildPos(1, 0);
        if (m_fMarginSpace < 0) m_fMarginSpace = m_fChildSpacing;
    }
    resetDisk();
}

// The order matters: each child is placed against the one before it, checkCircle measures the
// finished row, and rollDisk needs its answer.
void lua_WheelDisk::resetDisk() {
    if (m_nFirstIndex < 1 || m_nLastIndex < m_nFirstIndex) return;
    getContentLayer()->setPosition(engine::PointZero);
    if (engine::Node* first = childAt(m_nFirstIndex)) first->setPosition(m_startPosition);
    for (int i = m_nFirstIndex; i < m_nLastIndex; ++i)
        closeNodeTo(i, i + 1, 1);
    checkCircle();
    rollDisk();
}

void lua_WheelDisk::closeNodeTo(int index, int moved, int direction) {
    closeNodeTo(index, moved, direction, direction < 0 ? getChildPos(index, 0) : getChildPos(index, 1));
}

void lua_WheelDisk::closeNodeTo(int index, int moved, int direction, float edge) {
    engine::Node* reference = childAt(index);
    engine::Node* node = childAt(moved);
    if (!reference || !node) return;
    const float anchor = axis(node->getAnchorPointInPoints());
    const float size = m_bVertical ? node->boundingBox().size.height : node->boundingBox().size.width;
    // After the edge: its start edge one spacing beyond; before it: its end
    // edge one spacing before.
    const float along =
        direction < 0 ? edge - m_fChildSpacing - (size - anchor) : edge + m_fChildSpacing + anchor;
    const Point cross = reference->getPosition();
    node->setPosition(m_bVertical ? Point(cross.x, along) : Point(along, cross.y));
}

void lua_WheelDisk::checkCircle() {
    // The end children are not counted: five touching children of 100 leave 300 between them, so a
    // view of 250 is circular and one of 300 is not.
    m_bCircular = getChildPos(m_nLastIndex, 0) - getChildPos(m_nFirstIndex, 1) > length();
}

void lua_WheelDisk::rollDisk() {
    if (!m_bCircular || count() < 2) return;
    const float o = -contentPosition(), len = length(), c = o + len / 2;
    const auto middle = [this](int i) { return getChildPos(i, 0.5f); };
    // Every child goes round at most once per call.
    int guard = count();
    // The end farther from the view's centre supplies the children to move. With five touching
    // children of 100 from 0, length 250 and content at 100, child 5 goes to -100, then child 4 to
    // -200; child 3 stays, being nearer the centre than the new first child.
    if (std::fabs(middle(m_nLastIndex) - c) > std::fabs(middle(m_nFirstIndex) - c)) {
        while (guard-- > 0 && getChildPos(m_nLastIndex, 0) > o + len &&
               std::fabs(getChildPos(nextNodeID(m_nLastIndex, -1), 0) - c) >
                   std::fabs(getChildPos(m_nFirstIndex, 0) - c)) {
            closeNodeTo(m_nFirstIndex, m_nLastIndex, -1, getChildPos(m_nFirstIndex, 0));
            // The moved child becomes the first before the last index steps back, since its number
            // is still held there.
            m_nFirstIndex = m_nLastIndex;
            m_nLastIndex = nextNodeID(m_nLastIndex, -1);
        }
    } else {
        while (guard-- > 0 && getChildPos(m_nFirstIndex, 1) < o &&
               std::fabs(getChildPos(nextNodeID(m_nFirstIndex, 1), 1) - c) >
                   std::fabs(getChildPos(m_nLastIndex, 1) - c)) {
            closeNodeTo(m_nLastIndex, m_nFirstIndex, 1, getChildPos(m_nLastIndex, 1));
            m_nLastIndex = m_nFirstIndex;
            m_nFirstIndex = nextNodeID(m_nFirstIndex, 1);
        }
    }
}

int lua_WheelDisk::initDisk(lua_State* L) {
    // Called without an argument, the script method passes -1, so the spacing is measured from the
    // children.
    initDisk(lua_gettop(L) >= 1 ? static_cast<float>(lua_tonumber(L, 1)) : -1);
    return 0;
}
